/*
 * Recreates a tar archive's members one by one below an open descriptor of the destination folder.
 * For each header, unpack() checks the name, counts the declared space against the bound, opens
 * the parent folder step by step without following links, and only then makes the folder, link or
 * file. Helpers throw Stop at the first refusal, failure or cancellation, and unpack() turns it
 * into the outcome. Links are judged twice: by name before they are made, and by where they really
 * lead once the whole archive is read.
 */
#include "Platform/Updates/Unpack.h"

#include "Platform/Updates/ArchiveLibrary.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace Updates {

namespace {

constexpr qint64 spaceBlock = 4096;

// Thrown inside the unpacker only: the first refusal or failure ends it.
struct Stop {
    UnpackResult result;
    QString why;
};

Stop refused(const QString& why) { return {UnpackResult::refused, why}; }
// Reads errno, so it must be called before anything else can change it after the failing call.
Stop failed(const char* what) { return {UnpackResult::failed, QStringLiteral("%1: %2").arg(what, std::strerror(errno))}; }

// libarchive, or the failure of an unpacking that cannot begin without it.
const ArchiveLibrary& loadedLibrary()
{
    // Turns the loader's exception into a Stop, the only type unpack() catches. It runs before the
    // helpers call libarchive() themselves.
    try {
        return libarchive();
    } catch (const std::runtime_error& error) {
        throw Stop{UnpackResult::failed, QString::fromUtf8(error.what())};
    }
}

// Owns one file descriptor and closes it on every way out, exceptions included. A negative value
// means that opening failed and there is nothing to close.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { if (fd_ >= 0) close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // The old descriptor moves into `other` and is closed when that is destroyed.
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Keeps empty pieces so that memberParts() can refuse them: "a//b/" gives "a", "", "b" and "".
std::vector<std::string> split(std::string_view text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t slash; (slash = text.find('/', start)) != std::string_view::npos; start = slash + 1)
        pieces.emplace_back(text.substr(start, slash - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// A member's name as folder names below `destination`: relative, without
// empty, "." or ".." parts, inside the version folder. The names are never
// joined onto a path: an absolute one would replace it.
std::vector<std::string> memberParts(const char* name, const std::string& version)
{
    if (!name || !*name)
        throw refused(QStringLiteral("a member without a name"));
    if (name[0] == '/')
        throw refused(QStringLiteral("an absolute member: %1").arg(name));
    auto parts = split(name);
    // Drops one trailing slash only: "1.2/lib/" becomes "1.2", "lib", while "1.2/lib//" keeps an
    // empty part and is refused below.
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back();  // a folder's name ends in a slash
    for (const auto& part : parts)
        if (part.empty() || part == "." || part == "..")
            throw refused(QStringLiteral("a member with an empty, . or .. part: %1").arg(name));
    if (parts.front() != version)
        throw refused(QStringLiteral("a member outside the version folder: %1").arg(name));
    return parts;
}

// Whether a link made at `parts` (inside the version folder) with `target`
// names something inside the version folder, judged by the names alone.
bool targetStaysInside(const std::vector<std::string>& parts, const char* target)
{
    if (!target || !*target || target[0] == '/')
        return false;
    // Needs at least two parts, which the caller checks first. For "1.2/lib/a" the depth starts at
    // 1, for "1.2/a" at 0.
    qint64 depth = qint64(parts.size()) - 2;  // the link's folder below the version folder
    for (const auto& piece : split(target)) {
        if (piece.empty() || piece == ".")
            continue;
        depth += piece == ".." ? -1 : 1;
        // Tested after every piece, not just at the end: from "1.2/lib/a", "../bin/x" goes 0, 1, 2
        // and passes, but "../../1.2/x" reaches -1 and is refused although it would come back in.
        if (depth < 0)
            return false;
    }
    return true;
}

// Opens the folder made of `parts` below `root`, making what is missing and
// following no link on the way.
Descriptor openFolder(int root, std::span<const std::string> parts)
{
    // A duplicate, so that closing it leaves the caller's `root` open. With no parts, this copy of
    // the root is the result.
    Descriptor folder(fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (const auto& part : parts) {
        // An existing name is accepted here because the open below finds out whether it is a real
        // folder.
        if (mkdirat(folder.get(), part.c_str(), 0755) != 0 && errno != EEXIST)
            throw failed("a folder");
        Descriptor next(openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) {
            if (errno == ELOOP || errno == ENOTDIR)
                throw refused(QStringLiteral("a member written through a link or a file: %1").arg(part.c_str()));
            throw failed("a folder");
        }
        // The parent, now held by `next`, is closed at the end of this turn, so deep paths don't
        // pile up descriptors.
        folder = std::move(next);
    }
    return folder;
}

// The space a member declares, in whole blocks and at least one: what it
// takes on disk, so neither a sparse file's holes nor a swarm of empty files
// escape the bound.
qint64 declaredSpace(archive_entry* entry)
{
    const ArchiveLibrary& library = libarchive();
    const qint64 size = library.archive_entry_filetype(entry) == AE_IFREG ? library.archive_entry_size(entry) : 0;
    // Rounds up: 0 and 4096 bytes both count as 4096, and 4097 as 8192. Folders and links count as
    // one block.
    return std::max<qint64>(1, (size + spaceBlock - 1) / spaceBlock) * spaceBlock;
}

void writeFile(archive* reader, int folder, const std::string& name, mode_t mode, qint64 declared, std::stop_token stop)
{
    // O_EXCL refuses a name already made, so no member replaces another. The mode keeps no write
    // permission for group or others and always lets the owner read and write: 0666 and 0444 both
    // become 0644, 0777 becomes 0755, before the umask.
    Descriptor out(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode & 0755) | 0600));
    if (out.get() < 0) {
        if (errno == EEXIST || errno == ELOOP)
            throw refused(QStringLiteral("a file over another member: %1").arg(name.c_str()));
        throw failed("a file");
    }
    const ArchiveLibrary& library = libarchive();
    const void* block;
    size_t size;
    la_int64_t offset;
    int status;
    while ((status = library.archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
        if (stop.stop_requested())
            throw Stop{UnpackResult::cancelled, {}};
        // Compared by subtraction because offset + size could overflow. With 10 bytes declared, a
        // block of 3 at offset 8 exceeds the 2 left and is refused before it is written.
        if (offset < 0 || qint64(size) > declared - offset)
            throw refused(QStringLiteral("a member longer than it declares: %1").arg(name.c_str()));
        for (size_t done = 0; done < size;) {
            // Writing at the block's own offset leaves a sparse file's holes unwritten. A short
            // write continues from where it stopped.
            const ssize_t wrote = pwrite(out.get(), static_cast<const char*>(block) + done, size - done, offset + done);
            if (wrote < 0)
                throw failed("writing");
            done += size_t(wrote);
        }
    }
    // The loop also ends on a libarchive warning or error; only the end of the data counts as a
    // whole member.
    if (status != ARCHIVE_EOF)
        throw refused(QStringLiteral("a damaged member: %1").arg(library.archive_error_string(reader)));
    // Sparse members end in a hole that pwrite() alone leaves unmade.
    if (ftruncate(out.get(), declared) != 0)
        throw failed("writing");
}

} // namespace

UnpackOutcome unpack(int archiveFd, const fs::path& destination, const QString& versionName, qint64 installedSize,
                     std::stop_token stop, const std::function<void(double)>& progress)
{
    const std::string version = versionName.toStdString();
    try {
        // Inside the try, so that a library that cannot be loaded comes back as an outcome too.
        const ArchiveLibrary& library = loadedLibrary();
        const std::unique_ptr<archive, decltype(&archive_read_free)> reader(library.archive_read_new(),
                                                                            library.archive_read_free);
        struct stat facts;
        // The size is the divisor for the progress, and the seek makes reading start at the first
        // byte wherever the caller left the descriptor.
        if (fstat(archiveFd, &facts) != 0 || lseek(archiveFd, 0, SEEK_SET) != 0)
            throw failed("the archive");
        library.archive_read_support_filter_xz(reader.get());
        library.archive_read_support_format_tar(reader.get());
        if (library.archive_read_open_fd(reader.get(), archiveFd, 1 << 16) != ARCHIVE_OK)
            throw refused(QStringLiteral("not an xz tar archive"));
        // Everything is made relative to this descriptor, so renaming the destination's path
        // meanwhile cannot send members elsewhere.
        const Descriptor root(open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (root.get() < 0)
            throw failed("the destination");

        qint64 total = 0;
        // Checked at the end, since a link may come before its target in the archive.
        std::vector<fs::path> links;
        archive_entry* entry;
        int status;
        while ((status = library.archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
            // Cancelling is noticed here between members and in writeFile() between blocks.
            if (stop.stop_requested())
                return {UnpackResult::cancelled, {}};
            const auto parts = memberParts(library.archive_entry_pathname(entry), version);
            const mode_t mode = library.archive_entry_mode(entry);
            // Must precede declaredSpace(), which would count a negative size as a single block.
            if (library.archive_entry_filetype(entry) == AE_IFREG
                && (!library.archive_entry_size_is_set(entry) || library.archive_entry_size(entry) < 0))
                throw refused(QStringLiteral("a file without a size: %1").arg(library.archive_entry_pathname(entry)));
            // Counted before anything is made, so the bound holds at every step.
            total += declaredSpace(entry);
            // With an installed size of 8192, the version folder and one empty file fit; a third
            // member is refused.
            if (total > installedSize)
                throw refused(QStringLiteral("more than the stated installed size"));
            // Tested apart from the switch below, which looks at the file type alone and could
            // take a hard link for a file.
            if (library.archive_entry_hardlink(entry))
                throw refused(QStringLiteral("a hard link: %1").arg(library.archive_entry_pathname(entry)));
            if (mode & (S_ISUID | S_ISGID | S_ISVTX))
                throw refused(
                    QStringLiteral("a setuid, setgid or sticky member: %1").arg(library.archive_entry_pathname(entry)));
            // Missing parents are made here, so an archive need not list its folders first. For
            // the version folder itself this is the destination.
            const Descriptor folder = openFolder(root.get(), std::span(parts).first(parts.size() - 1));
            const std::string& name = parts.back();
            switch (library.archive_entry_filetype(entry)) {
            case AE_IFDIR: {
                struct stat made;
                // The folder may already exist, made for an earlier member or listed twice. It is
                // looked at without following links, so a link to a folder doesn't pass for one.
                if (mkdirat(folder.get(), name.c_str(), 0755) != 0
                    && (errno != EEXIST || fstatat(folder.get(), name.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0
                        || !S_ISDIR(made.st_mode)))
                    throw refused(QStringLiteral("a folder over another member: %1").arg(name.c_str()));
                break;
            }
            case AE_IFLNK:
                // With a single part, the link would stand in place of the version folder itself.
                if (parts.size() < 2 || !targetStaysInside(parts, library.archive_entry_symlink(entry)))
                    throw refused(QStringLiteral("a link out of the version folder: %1").arg(name.c_str()));
                if (symlinkat(library.archive_entry_symlink(entry), folder.get(), name.c_str()) != 0) {
                    if (errno == EEXIST)
                        throw refused(QStringLiteral("a link over another member: %1").arg(name.c_str()));
                    throw failed("a link");
                }
                links.push_back(destination);
                for (const auto& part : parts)  // each checked: relative, a single name
                    links.back() /= part;
                break;
            case AE_IFREG:
                if (parts.size() < 2)
                    throw refused(QStringLiteral("a file in place of the version folder"));
                writeFile(reader.get(), folder.get(), name, mode, library.archive_entry_size(entry), stop);
                break;
            default:
                throw refused(QStringLiteral("a member that is not a file, folder or link: %1").arg(name.c_str()));
            }
            // Filter -1 counts the compressed bytes read, matching the archive's size on disk: 25
            // of 100 MB gives 0.25. It is reported after each member, so one large file shows as a
            // jump.
            if (progress && facts.st_size > 0)
                progress(std::min(1.0, double(library.archive_filter_bytes(reader.get(), -1)) / double(facts.st_size)));
        }
        if (status != ARCHIVE_EOF)
            throw refused(QStringLiteral("a damaged archive: %1").arg(library.archive_error_string(reader.get())));

        // Names alone can be fooled by a chain of links ("b" → ".", "a" →
        // "b/.."): once all are made, each must resolve inside as well.
        std::error_code error;
        // canonical() needs an existing path, so an archive without members ends here. The
        // resolved form is needed because `destination` may itself lie below a link.
        const fs::path inside = fs::canonical(destination / version, error);
        if (error)
            throw refused(QStringLiteral("no version folder"));
        for (const auto& link : links) {
            // The weak form also accepts a link whose target doesn't exist, resolving as much of
            // the path as does.
            const fs::path resolved = fs::weakly_canonical(link, error);
            // Compares whole path parts, not characters: "/u/1.2b" is not inside "/u/1.2".
            // Reaching inside.end() means every part of the version folder matched.
            const auto [end, _] = std::mismatch(inside.begin(), inside.end(), resolved.begin(), resolved.end());
            if (error || end != inside.end())
                throw refused(QStringLiteral("a link out of the version folder: %1").arg(link.c_str()));
        }
        return {UnpackResult::unpacked, {}};
    } catch (const Stop& stopped) {
        // What was made so far stays on disk.
        return {stopped.result, stopped.why};
    }
}

} // namespace Updates

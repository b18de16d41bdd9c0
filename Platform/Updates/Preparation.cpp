#include "Platform/Updates/Preparation.h"

#include "Platform/Updates/InUse.h"
#include "Platform/Updates/Signature.h"
#include "Platform/Updates/Sync.h"
#include "Platform/Updates/Unpack.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace Updates {

namespace {

Preparation verifyAndUnpack(int archive, const fs::path& incoming, const Item& item, const Installation& installation,
                            const QByteArray& publicKey, std::stop_token stop,
                            const std::function<void(double)>& progress)
{
    struct stat facts;
    if (fstat(archive, &facts) != 0 || facts.st_size != item.length)
        return {Prepared::incomplete, QStringLiteral("the download is not %1 bytes").arg(item.length)};
    if (stop.stop_requested())
        return {Prepared::cancelled, {}};
    // libarchive reads nothing that is not signed.
    try {
        if (!isSignedBy(archive, item.signature, publicKey))
            return {Prepared::notSigned, QStringLiteral("the signature does not match")};
    } catch (const std::runtime_error& missing) {  // libsodium: no signature can be checked
        return {Prepared::failed, QString::fromUtf8(missing.what())};
    }

    const auto unpacked = unpack(archive, incoming, item.version, item.installedSize, stop, progress);
    switch (unpacked.result) {
    case UnpackResult::unpacked:
        break;
    case UnpackResult::refused:
        return {Prepared::refusedFiles, unpacked.why};
    case UnpackResult::failed:
        return {Prepared::failed, unpacked.why};
    case UnpackResult::cancelled:
        return {Prepared::cancelled, {}};
    }

    const fs::path folder = incoming / item.version.toStdString();
    // A signed older build renamed as a new one must not pass.
    if (buildInFolder(folder, item.version) != item.build)
        return {Prepared::refusedFiles, QStringLiteral("build-info.json does not name this build")};
    // The sonivet command and the application it becomes.
    for (const char* name : {"sonivet", "sonivet-app"}) {
        struct stat program;
        if (lstat((folder / "bin" / name).c_str(), &program) != 0 || !S_ISREG(program.st_mode)
            || !(program.st_mode & S_IXUSR))
            return {Prepared::refusedFiles, QStringLiteral("no executable bin/%1").arg(QLatin1String(name))};
    }
    // Whole before it is in place: a power cut after the switch of `current`
    // must not find half-written files.
    if (!syncTree(folder))
        return {Prepared::failed, QStringLiteral("writing the version to disk: %1").arg(std::strerror(errno))};
    const fs::path target = installation.versions() / item.version.toStdString();
    // A version the maker reissued with a higher build takes the old folder's
    // place in one exchange; the old one is removed with the unpacking folder.
    if (std::rename(folder.c_str(), target.c_str()) != 0
        && ((errno != EEXIST && errno != ENOTEMPTY)
            || renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0))
        return {Prepared::failed, QStringLiteral("moving the version into place: %1").arg(std::strerror(errno))};
    if (!syncFolder(installation.versions()))
        return {Prepared::failed, QStringLiteral("writing the version to disk: %1").arg(std::strerror(errno))};
    return {Prepared::ready, {}};
}

} // namespace

Preparation prepare(const fs::path& download, const Item& item, const Installation& installation,
                    const QByteArray& publicKey, std::stop_token stop, const std::function<void(double)>& progress)
{
    std::error_code error;
    Preparation outcome{Prepared::failed, QStringLiteral("the download cannot be opened")};
    const int archive = open(download.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (archive >= 0) {
        std::string pattern = (installation.versions() / ".incoming-XXXXXX").string();
        std::vector<char> incoming(pattern.begin(), pattern.end());
        incoming.push_back('\0');
        if (mkdtemp(incoming.data())) {
            // Claimed while in use, so another copy's launch leaves it alone.
            const InUse claim(incoming.data());
            outcome = verifyAndUnpack(archive, incoming.data(), item, installation, publicKey, stop, progress);
            fs::remove_all(incoming.data(), error);
        } else {
            outcome.why = QStringLiteral("no unpacking folder: %1").arg(std::strerror(errno));
        }
        close(archive);
    }
    fs::remove(download, error);
    return outcome;
}

} // namespace Updates

#include "Platform/AudioFile/PatchedFile.h"

#include "Platform/AudioFile/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AudioFile {

namespace {

PatchedFile& self(void* userData) { return *static_cast<PatchedFile*>(userData); }

} // namespace

PatchedFile::PatchedFile(const std::filesystem::path& path, std::vector<HeaderPatch> patches)
    : patches_(std::move(patches))
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd_ < 0 || fstat(fd_, &status) != 0) {
        const int error = errno;
        if (fd_ >= 0)
            ::close(fd_);
        throw Error(std::strerror(error));
    }
    size_ = status.st_size;
}

PatchedFile::~PatchedFile() { ::close(fd_); }

sf_count_t PatchedFile::read(unsigned char* bytes, sf_count_t count)
{
    count = std::clamp<sf_count_t>(count, 0, size_ - std::min(position_, size_));
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd_, bytes + done, std::size_t(count - done), position_ + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    for (const HeaderPatch& patch : patches_)
        for (std::size_t i = 0; i < patch.bytes.size(); ++i) {
            const auto at = sf_count_t(patch.offset + i) - position_;
            if (at >= 0 && at < done)
                bytes[at] = patch.bytes[i];
        }
    position_ += done;
    return done;
}

sf_count_t PatchedFile::seek(sf_count_t offset, int whence)
{
    const sf_count_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? size_ : 0;
    if (base + offset < 0)
        return -1;
    position_ = base + offset;
    return position_;
}

SF_VIRTUAL_IO PatchedFile::io = {
    [](void* file) { return self(file).size_; },
    [](sf_count_t offset, int whence, void* file) { return self(file).seek(offset, whence); },
    [](void* bytes, sf_count_t count, void* file) { return self(file).read(static_cast<unsigned char*>(bytes), count); },
    [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },  // opened for reading only
    [](void* file) { return self(file).position_; },
};

} // namespace AudioFile

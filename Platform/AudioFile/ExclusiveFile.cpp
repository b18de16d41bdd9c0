#include "Platform/AudioFile/ExclusiveFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <system_error>
#include <unistd.h>

namespace AudioFile {

namespace {

[[noreturn]] void throwErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

int openFolder(const std::filesystem::path& target)
{
    auto folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(folder.string());
    return fd;
}

} // namespace

ExclusiveFile::ExclusiveFile(const std::filesystem::path& target) : ExclusiveFile(target, Method::anonymous) {}

ExclusiveFile::ExclusiveFile(const std::filesystem::path& target, Method method)
    : target_(target), method_(method), folder_(openFolder(target))
{
    if (method_ == Method::anonymous) {
        fd_ = openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        // EOPNOTSUPP: this file system has no anonymous files; EISDIR: nor has the kernel.
        if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR))
            method_ = Method::hiddenName;
        else if (fd_ < 0) {
            int error = errno;
            close(folder_);
            throw std::system_error(error, std::generic_category(), target_.string());
        }
    }
    if (method_ == Method::hiddenName) {
        try {
            createHidden();
        } catch (...) {
            close(folder_);
            throw;
        }
    }
}

void ExclusiveFile::createHidden()
{
    // A leading dot keeps the half-written file out of folder listings and out
    // of what Sonivet itself collects; O_EXCL keeps it from taking over anything.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", unsigned(random()));
        hiddenName_ = '.' + target_.filename().string();
        hiddenName_.append(".").append(suffix).append(".part");
        fd_ = openat(folder_, hiddenName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            return;
        if (errno != EEXIST)
            break;
    }
    int error = errno;
    hiddenName_.clear();
    throw std::system_error(error, std::generic_category(), target_.string());
}

ExclusiveFile::~ExclusiveFile()
{
    try {
        discard();
    } catch (const std::system_error&) {
        // A hidden temporary file that cannot be removed is all that can stay behind.
    }
    close(folder_);
}

void ExclusiveFile::publish()
{
    const auto name = target_.filename();
    int linked;
    if (method_ == Method::anonymous) {
        // linkat never replaces an existing name: it fails with EEXIST instead.
        const auto self = "/proc/self/fd/" + std::to_string(fd_);
        linked = linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
    } else {
        linked = renameat2(folder_, hiddenName_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE);
    }
    if (linked != 0)
        throwErrno(target_.string());
    if (method_ == Method::hiddenName)
        hiddenName_.clear();
    close(fd_);
    fd_ = -1;
}

void ExclusiveFile::discard()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!hiddenName_.empty()) {
        if (unlinkat(folder_, hiddenName_.c_str(), 0) != 0 && errno != ENOENT)
            throwErrno(target_.string());
        hiddenName_.clear();
    }
}

} // namespace AudioFile

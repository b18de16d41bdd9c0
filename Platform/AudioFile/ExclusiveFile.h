#pragma once

#include <filesystem>
#include <string>

namespace AudioFile {

// A new file that only gets its name once it is complete, and never takes a
// name that something else holds. It is written while unnamed (an anonymous
// O_TMPFILE, or a hidden temporary name where the file system has none), so a
// failed, cancelled or killed write leaves nothing under the name; publish()
// then links it into place without replacing anything, so a file that another
// program creates at that name meanwhile is left alone.
class ExclusiveFile {
public:
    enum class Method { anonymous, hiddenName };

    // Creates the unnamed file in the folder of `target`, anonymous where the
    // file system allows it. Throws std::system_error (a missing folder, no
    // permission, no space).
    explicit ExclusiveFile(const std::filesystem::path& target);
    ExclusiveFile(const std::filesystem::path& target, Method method);
    // Discards the file unless it was published; errors are ignored here.
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    Method method() const { return method_; }
    // Open for reading and writing, positioned at the start.
    int fd() const { return fd_; }

    // Gives the file its name. Throws std::system_error; its code is EEXIST
    // when something already has the name, which is then left untouched.
    void publish();

    // Removes the unpublished file now. Throws std::system_error when a hidden
    // temporary name cannot be removed; an anonymous file cannot fail.
    void discard();

private:
    void createHidden();

    std::filesystem::path target_;
    Method method_;
    int folder_ = -1;
    int fd_ = -1;
    std::string hiddenName_;
};

} // namespace AudioFile

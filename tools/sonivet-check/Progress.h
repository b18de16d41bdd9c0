#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>

namespace SonivetCheck {

// The progress of a measuring run on one line of standard error, rewritten in
// place and cleared at the end. Shown only when standard error is a terminal,
// so redirected output stays clean. Safe to call from several threads.
class Progress {
public:
    explicit Progress(size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `fraction` (0…1) of `file` has been read.
    void fileProgress(const std::filesystem::path& file, double fraction);
    void fileDone();

private:
    void draw();  // with mutex_ held

    const bool shown_;
    const size_t total_;
    std::mutex mutex_;
    size_t done_ = 0;
    std::string current_;  // the file name that reported last
    double fraction_ = 0;
};

} // namespace SonivetCheck

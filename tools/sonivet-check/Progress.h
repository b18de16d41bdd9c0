#pragma once

#include "tools/sonivet-check/StatusLine.h"

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>

namespace SonivetCheck {

// The progress of a measuring run on a status line of standard error. Safe to
// call from several threads.
class Progress {
public:
    explicit Progress(size_t total);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `fraction` (0…1) of `file` has been read.
    void fileProgress(const std::filesystem::path& file, double fraction);
    void fileDone();

private:
    void draw();  // with mutex_ held

    StatusLine line_;
    const size_t total_;
    std::mutex mutex_;
    size_t done_ = 0;
    std::string current_;  // the file name that reported last
    double fraction_ = 0;
};

} // namespace SonivetCheck

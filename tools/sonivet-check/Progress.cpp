#include "tools/sonivet-check/Progress.h"

#include <cmath>

namespace SonivetCheck {

Progress::Progress(size_t total) : total_(total) {}

void Progress::fileProgress(const std::filesystem::path& file, double fraction)
{
    std::lock_guard lock(mutex_);
    current_ = file.filename().string();
    fraction_ = fraction;
    draw();
}

void Progress::fileDone()
{
    std::lock_guard lock(mutex_);
    ++done_;
    draw();
}

void Progress::draw()
{
    std::string line = std::to_string(done_) + " of " + std::to_string(total_) + " files measured";
    if (!current_.empty())
        line += " \u00b7 " + std::to_string(std::lround(fraction_ * 100)) + "% " + current_;
    line_.show(line);
}

} // namespace SonivetCheck

#include "tools/sonivet-check/Progress.h"

#include <cmath>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace SonivetCheck {

namespace {

// "\r" returns to the line's start and ESC [ K erases what an earlier, longer line left.
constexpr const char* restartLine = "\r\033[K";

size_t terminalColumns()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// Cuts UTF-8 text to at most `columns` characters, so a long file name (which
// ends the line) cannot wrap it and defeat the rewrite.
std::string fitted(const std::string& text, size_t columns)
{
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == columns)
            return text.substr(0, i);
    }
    return text;
}

} // namespace

Progress::Progress(size_t total) : shown_(isatty(STDERR_FILENO) == 1), total_(total) {}

Progress::~Progress()
{
    if (shown_) {
        std::fputs(restartLine, stderr);
        std::fflush(stderr);
    }
}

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
    if (!shown_)
        return;
    std::string line = std::to_string(done_) + " of " + std::to_string(total_) + " files measured";
    if (!current_.empty())
        line += " \u00b7 " + std::to_string(std::lround(fraction_ * 100)) + "% " + current_;
    std::fputs(restartLine, stderr);
    std::fputs(fitted(line, terminalColumns() - 1).c_str(), stderr);
    std::fflush(stderr);
}

} // namespace SonivetCheck

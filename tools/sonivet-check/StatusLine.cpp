#include "tools/sonivet-check/StatusLine.h"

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

StatusLine::StatusLine() : shown_(isatty(STDERR_FILENO) == 1) {}

StatusLine::~StatusLine()
{
    if (shown_) {
        std::fputs(restartLine, stderr);
        std::fflush(stderr);
    }
}

void StatusLine::show(const std::string& text)
{
    if (!shown_)
        return;
    std::fputs(restartLine, stderr);
    std::fputs(fitted(text, terminalColumns() - 1).c_str(), stderr);
    std::fflush(stderr);
}

} // namespace SonivetCheck

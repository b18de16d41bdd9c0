#pragma once

#include <string>

namespace SonivetCheck {

// One line of standard error, rewritten in place and cut to the terminal's
// width so that it never wraps; cleared when it goes. Shown only when standard
// error is a terminal, so redirected output stays clean.
class StatusLine {
public:
    StatusLine();
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    void show(const std::string& text);

private:
    const bool shown_;
};

} // namespace SonivetCheck

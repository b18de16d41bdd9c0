/*
 * Turns the mode into text and back; text other than exactly "files" or "live", case included,
 * gives nullopt.
 */
#include "SonivetApp/Files/Mode.h"

namespace SonivetApp {

std::string rawValue(Mode mode)
{
    return mode == Mode::live ? "live" : "files";
}

std::optional<Mode> modeFromRaw(std::string_view raw)
{
    if (raw == "files")
        return Mode::files;
    if (raw == "live")
        return Mode::live;
    return std::nullopt;
}

} // namespace SonivetApp

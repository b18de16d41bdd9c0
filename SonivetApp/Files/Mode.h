#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace SonivetApp {

// Which mode the main window shows. Stored as its raw value, the case name.
enum class Mode { files, live };

std::string rawValue(Mode mode);

// The mode of a stored raw value; none for any other text.
std::optional<Mode> modeFromRaw(std::string_view raw);

} // namespace SonivetApp

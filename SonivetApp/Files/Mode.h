#pragma once

#include "Platform/RawValue.h"

namespace SonivetApp {

// Which mode the main window shows.
enum class Mode { files, live };

} // namespace SonivetApp

// Stored as its raw value, the case name.
template<>
struct Platform::RawValues<SonivetApp::Mode> {
    static constexpr std::array<std::string_view, 2> texts{"files", "live"};
};

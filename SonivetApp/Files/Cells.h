#pragma once

#include "SonivetApp/Files/FileItem.h"
#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/Tint.h"

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/LimitReport.h"
#include "SonivetKit/Verdict.h"

#include <filesystem>
#include <optional>
#include <string>

namespace SonivetApp {

// What one cell of the results table shows, worked out from the model alone.
struct Cell {
    std::string text;
    Desktop::Tint tint = Desktop::primaryTint();          // of the text and the symbol
    std::optional<Desktop::Symbol> symbol;
    std::optional<double> progress;     // a circular progress indicator instead of a symbol
    bool busy = false;                  // an indicator of work of unknown length instead
    bool semibold = false;
    std::string help;                   // tooltip; empty for none
    std::string accessibility;          // what a screen reader says

    // The done row of a fixed copy adds a caption label and a reveal button.
    struct Badge {
        std::string text;
        Desktop::Symbol symbol;
        Desktop::Tint tint;
    };
    std::optional<Badge> badge;
    std::optional<std::filesystem::path> reveal;  // the copy the button shows in the file manager
    std::string revealHelp;
    std::string revealAccessibility;  // what a screen reader says of the button
};

// The Result column: the reading, or the verdict of a measured file.
Cell statusCell(const FileItem& item, const std::optional<SonivetKit::Verdict>& verdict);

// One figure: "—" when absent, else one decimal with U+2212 (and "+" when
// `plus`); failing figures in semibold red.
Cell numberCell(std::optional<double> value, const std::string& unit, bool plus, bool bad);

// The Fix column: the fix state made for the current preset, else a preview of
// the fix of a failing file, else nothing.
Cell fixCell(const FileItem& item, const std::string& specID, const SonivetKit::DeliverySpec& preset,
             const std::optional<SonivetKit::Verdict>& verdict);

// "The true-peak limiter turned peaks down by up to … dB (…% of the time)."
// with the squash warning when the limiting went beyond 3 dB.
std::string limiterSentence(const SonivetKit::LimitReport& report);

} // namespace SonivetApp

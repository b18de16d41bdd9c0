#pragma once

#include "Platform/Desktop/Symbol.h"
#include "Platform/RawValue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string_view>

namespace Vantro {

// The help pages of Live mode, in sidebar order. Live names one of them when
// it asks the shell for help; the pages themselves belong to the help window.
enum class HelpTopic { start, safety, triggers, cursors, calibration, spectrum, generator, bode, setups, keys, trouble };

// A page's title, its symbol and its paragraphs in order, translated.
QString liveHelpTitle(HelpTopic topic);
Desktop::Symbol liveHelpSymbol(HelpTopic topic);
QStringList liveHelpParagraphs(HelpTopic topic);

} // namespace Vantro

template<>
struct Platform::RawValues<Vantro::HelpTopic> {
    static constexpr std::array<std::string_view, 11> texts{"start",       "safety",   "triggers",  "cursors",
                                                            "calibration", "spectrum", "generator", "bode",
                                                            "setups",      "keys",     "trouble"};
};

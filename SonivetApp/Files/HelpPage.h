#pragma once

#include "Platform/RawValue.h"
#include "Vantro/Model/HelpTopic.h"

#include <QHashFunctions>

#include <variant>

namespace SonivetApp {

// The help pages of Files mode, in sidebar order.
enum class FilesTopic { start, presets, fix, reports, live, keys };

// The page the help window shows: a Files page or a Live page.
struct HelpPage {
    std::variant<FilesTopic, Vantro::HelpTopic> topic = FilesTopic::start;

    static HelpPage files(FilesTopic topic) { return {topic}; }
    static HelpPage live(Vantro::HelpTopic topic) { return {topic}; }

    friend bool operator==(const HelpPage&, const HelpPage&) = default;
};

// The case (Files first), then the topic.
inline size_t qHash(const HelpPage& page, size_t seed = 0)
{
    const int topic = std::visit([](auto t) { return static_cast<int>(t); }, page.topic);
    return qHashMulti(seed, page.topic.index(), topic);
}

} // namespace SonivetApp

template<>
struct Platform::RawValues<SonivetApp::FilesTopic> {
    static constexpr std::array<std::string_view, 6> texts{"start", "presets", "fix", "reports", "live", "keys"};
};

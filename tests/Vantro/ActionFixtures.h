#pragma once

#include "Vantro/Model/AppModel.h"

#include "ScopeKit/JSONListFile.h"
#include "ScopeKit/SampleRing.h"
#include "ScopeKit/WaveformStats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

// What the tests of the model's actions share: setup edits, statistics as the
// status tick publishes them, a ring with a trigger edge, and list files read back.
namespace ActionFixtures {

// One observed write of the setup, changed by `change`.
template<typename Change>
void editSetup(Vantro::AppModel& model, Change change)
{
    ScopeKit::ScopeSetup setup = model.setup();
    change(setup);
    model.setSetup(setup);
}

ScopeKit::WaveformStats statsOf(double maximum, double minimum, std::optional<double> frequency = std::nullopt);

// A fresh two-channel ring at 48 kHz, made the engine's source.
std::shared_ptr<ScopeKit::SampleRing> giveRing(Vantro::AppModel& model);
// 0.1 s low, then 0.1 s high: one rising edge through 0 on channel 1 (±0.5)
// and channel 2 (±0.25), written as a source writes, both channels then the total.
void writeStep(ScopeKit::SampleRing& ring);
// Writes a step and lets the engine's acquirer capture it.
void captureStep(Vantro::AppModel& model, ScopeKit::SampleRing& ring);

// Makes the folder a file, so that nothing below it can be written.
void blockFolder(const std::filesystem::path& folder);

// The elements of a list file; fails the test unless it loads.
template<typename Element>
std::vector<Element> readList(const std::filesystem::path& url)
{
    ScopeKit::JSONListFile<Element> file(url);
    auto result = file.load();
    if (auto* loaded = std::get_if<typename ScopeKit::JSONListFile<Element>::loaded>(&result))
        return loaded->elements;
    ADD_FAILURE() << url << " did not load";
    return {};
}

} // namespace ActionFixtures

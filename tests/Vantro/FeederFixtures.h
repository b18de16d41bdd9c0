#pragma once

#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/FeederClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace FeederFixtures {

// A feeder clock that stands still until a test moves it.
class ManualClock final : public Vantro::FeederClock {
public:
    std::chrono::nanoseconds now() override { return std::chrono::nanoseconds(now_.load()); }
    void set(std::chrono::nanoseconds time) { now_.store(time.count()); }

private:
    std::atomic<std::int64_t> now_{0};
};

// The earliest time after a start at 0 at which `frames` frames are due at `rate`.
std::chrono::nanoseconds timeOfFrame(std::int64_t frames, double rate);

// A 16-bit WAV that sox makes of a tone mix per channel, with the samples sox reads back from it.
struct SoxFile {
    std::filesystem::path path;
    std::vector<std::vector<float>> samples;   // per channel
    std::int64_t frames() const { return std::int64_t(samples[0].size()); }
};
SoxFile makeSoxFile(const std::filesystem::path& path, int channels, double rate, double seconds);

// A ring as Live builds it for a file player at this rate.
std::shared_ptr<ScopeKit::SampleRing> playerRing(double rate);

// Every frame of a ring channel written so far; the ring must not have wrapped.
std::vector<float> ringChannel(const ScopeKit::SampleRing& ring, std::int64_t channel);

// Whether `ring` holds `expected` played from frame `from` of a loop of it on, for `count` frames.
::testing::AssertionResult holdsLoop(const std::vector<float>& ring, std::int64_t ringStart,
                                     const std::vector<float>& loop, std::int64_t from, std::int64_t count);

} // namespace FeederFixtures

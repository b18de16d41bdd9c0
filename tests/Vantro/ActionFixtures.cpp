/*
 * Prepares what the action tests start from: a ring handed to the model's engine, steps written
 * into it and read by the acquirer, and paths that cannot be used as folders.
 */
#include "tests/Vantro/ActionFixtures.h"

#include "tests/support/Files.h"

namespace ActionFixtures {

namespace {

constexpr double rate = 48000;
// 0.1 s at 48 kHz; a whole step is 9600 frames.
constexpr std::int64_t halfStep = 4800;

} // namespace

ScopeKit::WaveformStats statsOf(double maximum, double minimum, std::optional<double> frequency)
{
    ScopeKit::WaveformStats stats;
    stats.maximum = maximum;
    stats.minimum = minimum;
    stats.frequency = frequency;
    return stats;
}

std::shared_ptr<ScopeKit::SampleRing> giveRing(Vantro::AppModel& model)
{
    auto ring = std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(rate));
    model.engine().reset(ring, rate);
    return ring;
}

void writeStep(ScopeKit::SampleRing& ring)
{
    for (const float sign : {-1.0f, 1.0f}) {
        const std::vector<float> first(halfStep, 0.5f * sign), second(halfStep, 0.25f * sign);
        ring.write(0, first.data(), halfStep, 0);
        ring.write(1, second.data(), halfStep, 0);
        ring.advance(halfStep);
    }
}

// Asks the acquirer directly, so it captures even while the model is stopped.
void captureStep(Vantro::AppModel& model, ScopeKit::SampleRing& ring)
{
    writeStep(ring);
    model.engine().acquirer.acquire(ring);
}

// The path itself has to be free: a folder already there could not be written as a file.
void blockFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder.parent_path());
    TestSupport::writeFile(folder, "not a folder");
}

} // namespace ActionFixtures

/*
 * Measures frequency, level and unbroken stretches of a recorded tone by going through its samples
 * once for each, keeping no state between calls.
 */
#include "ToneMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ToneMeasure {

const double toneRmsDb = -20 + 20 * std::log10(std::sqrt(0.5));

double frequencyOf(const std::vector<float>& samples, double rate)
{
    double first = -1, last = -1;
    // Starts at −1 because the first crossing only opens a cycle: three crossings make two cycles.
    int cycles = -1;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // From −0.1 to 0.3 the crossing lies a quarter of a sample after the first.
            last = double(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0)
                first = last;
            ++cycles;
        }
    }
    return cycles > 0 ? cycles * rate / (last - first) : 0;
}

double rmsDb(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    // Silence gives −300 dB, not minus infinity. Empty samples would divide by zero, so callers
    // rule them out.
    return 10 * std::log10(std::max(sum / double(samples.size()), 1e-30));
}

void expectTone(const std::vector<float>& samples, double rate, double frequency)
{
    ASSERT_FALSE(samples.empty());
    EXPECT_NEAR(frequencyOf(samples, rate), frequency, frequency * 0.001);
    EXPECT_NEAR(rmsDb(samples), toneRmsDb, 0.1);
}

std::optional<std::size_t> steadyStretch(const std::vector<float>& samples, double rate)
{
    const auto length = std::size_t(rate / 4);
    std::size_t silentRun = 0, steady = 0;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        silentRun = std::abs(samples[i]) < 1e-6f ? silentRun + 1 : 0;
        // A sine may have a silent sample at a zero crossing, so only the fourth in a row breaks
        // the stretch.
        steady = silentRun >= 4 ? 0 : steady + 1;
        // Later stretches overwrite earlier ones, which leaves the newest.
        if (steady >= length)
            found = i + 1 - length;
    }
    return found;
}

} // namespace ToneMeasure

#pragma once

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace Bench {

// One second of two channels as a live source delivers them: a 1 kHz tone of
// peak 0.5, channel 2 a radian ahead, over noise 60 dB down. 1 kHz fits the
// second in whole cycles, so it loops seamlessly.
inline std::vector<std::vector<float>> toneSecond(int rate)
{
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0, 1e-3f);
    std::vector<std::vector<float>> channels(2, std::vector<float>(size_t(rate)));
    for (size_t c = 0; c < channels.size(); ++c)
        for (size_t i = 0; i < size_t(rate); ++i)
            channels[c][i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(i) / rate + double(c)))
                           + noise(random);
    return channels;
}

} // namespace Bench

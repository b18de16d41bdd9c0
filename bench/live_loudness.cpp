// What one Live loudness reading costs as a session grows: a LiveLoudness fed
// stereo noise whose level wanders slowly over 24 dB, fed as Live's status
// tick feeds it, and read after 1 h and after 24 h, beside the exact summary
// of the meter it feeds. A reading is asked for on every tick, on the main
// thread, so its cost is what a long session adds to each tick.
// Run by hand: build/bin/bench_live_loudness
#include "SonivetKit/LiveLoudness.h"
#include "bench/support/Noise.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

int main()
{
    // The reading's cost follows the 10 ms steps, not the sample rate: a low
    // rate keeps the feeding short.
    constexpr int rate = 8000;
    constexpr int tick = rate / 4;
    constexpr std::int64_t ticksPerHour = 3600 * 4;
    // A day of noise made once: a set of blocks at levels 0.75 dB apart, picked
    // tick by tick, so that feeding costs only the meter's own work.
    constexpr int levels = 32;
    using Block = std::vector<std::vector<float>>;
    std::vector<Block> blocks(levels, Block(2, std::vector<float>(tick)));
    Bench::Noise noise;
    for (int l = 0; l < levels; ++l)
        for (auto& channel : blocks[std::size_t(l)])
            for (float& x : channel)
                x = float(0.3 * std::pow(10.0, -0.75 * l / 20) * noise.next());

    auto bestOfFive = [](auto read) {
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            const auto start = std::chrono::steady_clock::now();
            read();
            const auto elapsed = std::chrono::steady_clock::now() - start;
            best = std::min(best, std::chrono::duration<double, std::milli>(elapsed).count());
        }
        return best;
    };
    SonivetKit::LiveLoudness live(2, rate);
    for (std::int64_t t = 1; t <= 24 * ticksPerHour; ++t) {
        const double wander = 0.5 + 0.5 * std::sin(double(t) * 0.0025) * std::cos(double(t) * 0.00031);
        live.feed(blocks[std::size_t(std::lround(wander * (levels - 1)))]);
        if (t != ticksPerHour && t != 24 * ticksPerHour)
            continue;
        SonivetKit::LiveLoudnessReading reading;
        SonivetKit::LoudnessResult exact;
        const double liveMs = bestOfFive([&] { reading = live.reading(); });
        const double exactMs = bestOfFive([&] { exact = live.meter().summary(); });
        if (!reading.result.integrated || !reading.result.loudnessRange)
            std::fprintf(stderr, "no reading\n");
        std::printf("after %2lld h: one reading %.3f ms, the exact summary %.3f ms (best of 5); "
                    "integrated %.4f LUFS (exact %+.5f LU), range %.4f LU (exact %+.5f LU)\n",
                    (long long)(t / ticksPerHour), liveMs, exactMs, *reading.result.integrated,
                    *exact.integrated - *reading.result.integrated, *reading.result.loudnessRange,
                    *exact.loudnessRange - *reading.result.loudnessRange);
    }
    return 0;
}

// What one Live loudness reading costs as a session grows: a LiveLoudness fed
// stereo noise of slowly changing level, fed as Live's status tick feeds it,
// and read after each hour. A reading is asked for on every tick, on the main
// thread, so its cost is what a long session adds to each tick.
// Run by hand: build/bin/bench_live_loudness [hours]
#include "SonivetKit/LiveLoudness.h"
#include "bench/support/Noise.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const int hours = argc > 1 ? std::max(1, std::stoi(argv[1])) : 3;
    // The reading's cost follows the 10 ms steps, not the sample rate: a low
    // rate keeps the feeding short.
    constexpr int rate = 8000;
    constexpr int tick = rate / 4;
    SonivetKit::LiveLoudness live(2, rate);
    std::vector<std::vector<float>> block(2, std::vector<float>(tick));
    Bench::Noise noise;
    for (std::int64_t t = 0; t < std::int64_t(hours) * 3600 * 4; ++t) {
        const double level = 0.05 + 0.04 * std::sin(double(t) * 0.0025);
        for (auto& channel : block)
            for (float& x : channel)
                x = float(level * noise.next());
        live.feed(block);
        if ((t + 1) % (3600 * 4) == 0) {
            double best = 1e9;
            for (int run = 0; run < 5; ++run) {
                const auto start = std::chrono::steady_clock::now();
                const auto reading = live.reading();
                best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                if (!reading.result.integrated)
                    std::fprintf(stderr, "no reading\n");
            }
            std::printf("after %lld h: one reading %.2f ms (best of 5)\n", (long long)((t + 1) / (3600 * 4)), best);
        }
    }
    return 0;
}

// One true-peak limiter pass over 10 minutes of 48 kHz stereo held in memory,
// fed in 65,536-frame blocks as a limited copy feeds it. Prints the time per
// second of audio. Run by hand: build/bin/bench_limiter
#include "SonivetKit/TruePeakLimiter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int seconds = 600;
constexpr std::size_t block = 65536;

// Programme-like stereo: noise of slowly changing level over a low tone, with
// a loud decaying hit every half second that the limiter has to catch.
std::vector<std::vector<double>> material()
{
    constexpr double pi = 3.141592653589793;
    std::vector<std::vector<double>> x(2, std::vector<double>(std::size_t(rate) * seconds));
    std::uint64_t state = 88172645463325252ull;
    auto uniform = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state >> 11) * 0x1.0p-52 - 1.0;
    };
    for (std::size_t k = 0; k < x[0].size(); ++k) {
        const double t = double(k) / rate;
        const double level = 0.12 + 0.08 * std::sin(2 * pi * 0.07 * t);
        const double hit = 1.2 * std::exp(-std::fmod(t, 0.5) * 8) * std::sin(2 * pi * 60 * t);
        const double tone = 0.1 * std::sin(2 * pi * 110 * t);
        x[0][k] = hit + tone + level * uniform();
        x[1][k] = hit - tone + level * uniform();
    }
    return x;
}

} // namespace

int main()
{
    const auto x = material();
    std::vector<std::vector<double>> blocks(2);
    double best = 1e9;
    double reduction = 0, fraction = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        SonivetKit::TruePeakLimiter limiter(2, rate, -1.0, 0.002, 0.1);
        std::size_t out = 0;
        for (std::size_t at = 0; at < x[0].size(); at += block) {
            const std::size_t n = std::min(block, x[0].size() - at);
            for (int c = 0; c < 2; ++c)
                blocks[c].assign(x[c].begin() + std::ptrdiff_t(at), x[c].begin() + std::ptrdiff_t(at + n));
            out += limiter.process(blocks)[0].size();
        }
        out += limiter.flush()[0].size();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (out != x[0].size())
            std::fprintf(stderr, "frames out %zu != frames in %zu\n", out, x[0].size());
        best = std::min(best, elapsed);
        reduction = limiter.maxReduction();
        fraction = limiter.limitedFraction();
    }
    std::printf("limiter, %d s of 48 kHz stereo: %.3f s (best of 3), %.3f ms per second of audio, %.0fx real time\n",
                seconds, best, best * 1000 / seconds, seconds / best);
    std::printf("max reduction %.2f dB, limited fraction %.3f\n", reduction, fraction);
}

// One true-peak limiter pass over 10 minutes of 48 kHz stereo held in memory,
// fed in 4,096-frame slices as a limited copy feeds it. Prints the time per
// second of audio, and the loudness meter on the same blocks for comparison.
// Run by hand: build/bin/bench_limiter
#include "SonivetKit/detail/LoudnessMeter.h"
#include "SonivetKit/detail/TruePeakLimiter.h"
#include "bench/support/Noise.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int seconds = 600;
constexpr std::size_t block = 4096;

using Blocks = std::vector<std::vector<double>>;

// Programme-like stereo: noise of slowly changing level over a low tone, with
// a loud decaying hit every half second that the limiter has to catch.
Blocks material()
{
    constexpr double pi = 3.141592653589793;
    Blocks x(2, std::vector<double>(std::size_t(rate) * seconds));
    Bench::Noise noise;
    for (std::size_t k = 0; k < x[0].size(); ++k) {
        const double t = double(k) / rate;
        const double level = 0.12 + 0.08 * std::sin(2 * pi * 0.07 * t);
        const double hit = 1.2 * std::exp(-std::fmod(t, 0.5) * 8) * std::sin(2 * pi * 60 * t);
        const double tone = 0.1 * std::sin(2 * pi * 110 * t);
        x[0][k] = hit + tone + level * noise.next();
        x[1][k] = hit - tone + level * noise.next();
    }
    return x;
}

// Hands the material to `consume` in blocks, as a file reader would.
void feed(const Blocks& x, const std::function<void(const Blocks&)>& consume)
{
    Blocks blocks(2);
    for (std::size_t at = 0; at < x[0].size(); at += block) {
        const std::size_t n = std::min(block, x[0].size() - at);
        for (int c = 0; c < 2; ++c)
            blocks[c].assign(x[c].begin() + std::ptrdiff_t(at), x[c].begin() + std::ptrdiff_t(at + n));
        consume(blocks);
    }
}

double bestOfThree(const std::function<void()>& pass)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main()
{
    const Blocks x = material();

    double reduction = 0, fraction = 0;
    const double limiting = bestOfThree([&] {
        SonivetKit::TruePeakLimiter limiter(2, rate, -1.0, 0.002, 0.1);
        std::size_t out = 0;
        feed(x, [&](const Blocks& blocks) { out += limiter.process(blocks)[0].size(); });
        out += limiter.flush()[0].size();
        if (out != x[0].size())
            std::fprintf(stderr, "frames out %zu != frames in %zu\n", out, x[0].size());
        reduction = limiter.maxReduction();
        fraction = limiter.limitedFraction();
    });

    // The peer in the same run: the loudness meter over the same blocks, the
    // work of measuring a file once it is read.
    const double metering = bestOfThree([&] {
        SonivetKit::LoudnessMeter meter(std::vector<double>{1.0, 1.0}, rate);
        feed(x, [&](const Blocks& blocks) { meter.process(blocks); });
        meter.result();
    });

    std::printf("limiter, %d s of 48 kHz stereo: %.3f s (best of 3), %.3f ms per second of audio, %.0fx real time\n",
                seconds, limiting, limiting * 1000 / seconds, seconds / limiting);
    std::printf("max reduction %.2f dB, limited fraction %.3f\n", reduction, fraction);
    std::printf("loudness meter on the same blocks: %.3f s; limiter / meter = %.2f\n", metering, limiting / metering);
}

// The Live distortion readout of one channel: a 16,384-point Blackman-Harris
// spectrum of the newest samples, then THD, THD+N and harmonics 2 … 10. Reports
// the time per analysis and the share of one core at the status tick's four
// analyses a second; the analysis alone is measured apart from the transform.
#include "ScopeKit/Distortion.h"
#include "ScopeKit/SpectrumAnalyzer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <numbers>
#include <random>

using namespace ScopeKit;

namespace {

constexpr int size = 16384;
constexpr double rate = 48000;

// A 997 Hz tone with a little second and third harmonic and noise.
std::vector<float> channel()
{
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0, 1e-4f);
    std::vector<float> x(static_cast<size_t>(size));
    for (size_t i = 0; i < x.size(); ++i) {
        const double phase = 2 * std::numbers::pi * 997.0 * double(i) / rate;
        x[i] = float(0.5 * std::sin(phase) + 0.005 * std::sin(2 * phase) + 0.0025 * std::sin(3 * phase)) + noise(random);
    }
    return x;
}

// Per cent of one core: CPU seconds per analysis times four analyses a second.
void reportShare(benchmark::State& state, std::clock_t start)
{
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC / double(state.iterations());
    state.counters["core_percent_at_4_per_s"] = 100 * 4 * seconds;
}

} // namespace

static void distortionWithSpectrum(benchmark::State& state)
{
    const auto x = channel();
    auto analyzer = SpectrumAnalyzer::initialize(size, WindowFunction::blackmanHarris);
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        auto result = Distortion::analyze(analyzer->magnitudes(x), size, WindowFunction::blackmanHarris, rate, 10, 10);
        benchmark::DoNotOptimize(result);
    }
    reportShare(state, start);
}
BENCHMARK(distortionWithSpectrum)->Unit(benchmark::kMicrosecond);

static void distortionAnalysisOnly(benchmark::State& state)
{
    auto analyzer = SpectrumAnalyzer::initialize(size, WindowFunction::blackmanHarris);
    const auto spectrum = analyzer->magnitudes(channel());
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        auto result = Distortion::analyze(spectrum, size, WindowFunction::blackmanHarris, rate, 10, 10);
        benchmark::DoNotOptimize(result);
    }
    reportShare(state, start);
}
BENCHMARK(distortionAnalysisOnly)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

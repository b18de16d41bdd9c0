// The Live spectrum update: two channels through one analyser, each averaged
// with peak hold, then the peak labels above Live's floors (the axis bottom
// and the median level). Reports the time per update and the share of one
// core it takes at the Live rates of 45 and 20 updates a second, with the
// measured transform Live uses once it is planned (the first run measures it,
// later ones read the wisdom kept in the temporary folder).
#include "ScopeKit/FFTPlans.h"
#include "ScopeKit/PeakFinder.h"
#include "ScopeKit/SpectrumAnalyzer.h"
#include "ScopeKit/SpectrumAverager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <random>
#include <thread>

using namespace ScopeKit;

static void spectrumUpdate(benchmark::State& state)
{
    const int size = int(state.range(0));
    const double rate = 48000;
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0, 1e-3f);
    std::vector<std::vector<float>> channels(2, std::vector<float>(size_t(size)));
    for (size_t c = 0; c < channels.size(); ++c)
        for (size_t i = 0; i < size_t(size); ++i)
            channels[c][i] = float(0.5 * std::sin(2 * std::numbers::pi * (1000.0 + 250 * c) * double(i) / rate))
                           + noise(random);

    auto analyzer = SpectrumAnalyzer::initialize(size, WindowFunction::blackmanHarris);
    while (!FFTPlans::isMeasured(size))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<SpectrumAverager> averagers(2);
    // What Live keeps of each update: the levels and held levels it shows.
    std::vector<std::vector<float>> shown(2), held(2);
    const double axisBottom = -120;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        for (size_t c = 0; c < channels.size(); ++c) {
            averagers[c].add(analyzer->magnitudesView(channels[c]), 8);
            shown[c].swap(averagers[c].levels);
            held[c] = averagers[c].peakLevels;
            auto peaks = PeakFinder::labels(shown[c], size, 8, 2 * halfWidth(analyzer->window()), analyzer->window(),
                                            rate, axisBottom);
            benchmark::DoNotOptimize(peaks);
            benchmark::DoNotOptimize(held[c].data());
        }
    }
    // Per cent of one core: CPU seconds per update times updates per second.
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC / double(state.iterations());
    state.counters["core_percent_at_45_per_s"] = 100 * 45 * seconds;
    state.counters["core_percent_at_20_per_s"] = 100 * 20 * seconds;
}
BENCHMARK(spectrumUpdate)->Arg(65536)->Arg(16384)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    FFTPlans::measureInBackground(std::filesystem::temp_directory_path() / "bench_scope_spectrum-fftw-wisdom");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The live input's work on one second of 48 kHz audio from an 8-channel source:
// reads of 8,184 interleaved frames, as a monitor hands them over, split into
// chunks, the two mapped channels copied out and written into the sample ring.
// Each iteration is one second of audio, so its time is the share of one core
// the input's callback takes in real time: 10 ms per iteration would be 1 %.
#include "ScopeKit/SampleRing.h"
#include "Vantro/Audio/InputChunker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::int64_t rate = 48000;
constexpr int channels = 8;
constexpr std::int64_t readFrames = 8184;

void chunkingEightChannelReads(benchmark::State& state)
{
    std::vector<float> read(std::size_t(readFrames * channels));
    for (std::size_t i = 0; i < read.size(); ++i)
        read[i] = float(std::sin(double(i) * 0.001));
    ScopeKit::SampleRing ring(2, rate * 12);
    Vantro::InputChunker chunker(ring, {3, 7}, channels);
    for (auto _ : state) {
        for (std::int64_t done = 0; done < rate; done += readFrames)
            chunker.write(read.data(), std::min(readFrames, rate - done));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(ring.total());
}

} // namespace

BENCHMARK(chunkingEightChannelReads)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Times fixed copies of a 1-hour 48 kHz stereo 24-bit WAV against measuring
// the same file, all on one core in the same run: a gain-only copy (goal: at
// most 2 x the measuring time) and one limited pass (goal: at most 3 x).
// Usage: bench_fixing [--dense | --two-tone] [folder for the temporary files]
// --dense drives the programme hard into its soft limiting, so that nearly
// every stretch comes close to the peak; --two-tone is a steady two-tone.
#include "SonivetKit/AudioFileMeter.h"
#include "SonivetKit/detail/GainWriter.h"
#include "bench/support/Programme.h"
#include "bench/support/Run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace SonivetKit;

int main(int argc, char** argv)
{
    const auto [material, folder] = Bench::startRun(argc, argv);
    const auto tag = "sonivet-bench-" + std::to_string(getpid());
    const auto source = folder / (tag + ".wav");
    const auto copy = folder / (tag + " (copy).wav");
    std::printf("writing 1 hour of 48 kHz stereo 24-bit %s to %s ...\n", Bench::materialName(material),
                source.c_str());
    Bench::writeMaterial(source, std::int64_t(48000) * 3600, material);
    // The gigabyte just written would otherwise go to disk during the timed runs.
    sync();

    // Measuring once also brings the source into the page cache.
    const auto reading = AudioFileMeter::measure(source, false, {}, {}).result;
    // A gain that puts the true peak 6 dB over a -1 dBTP ceiling: real work for the limiter.
    const double limitGain = -1.0 - *reading.truePeak + 6.0;
    std::printf("source: I %.2f LUFS, true peak %.2f dBTP; the limited pass adds %.2f dB\n", *reading.integrated,
                *reading.truePeak, limitGain);

    // Alternate the runs and keep each one's best time, so a busy moment on the
    // machine does not land on one side only.
    double measure = 1e9, gain = 1e9, limited = 1e9;
    GainWriter::PassResult pass;
    for (int round = 0; round < 3; ++round) {
        measure = std::min(measure, Bench::seconds([&] { AudioFileMeter::measure(source, false, {}, {}); }));
        gain = std::min(gain, Bench::seconds([&] { GainWriter::writeGain(source, copy, {}, -3.0); }));
        std::filesystem::remove(copy);
        limited = std::min(limited, Bench::seconds([&] {
                               pass = GainWriter::limitedPass(source, copy, {}, limitGain, -1.1);
                               pass.copy->commit();
                           }));
        std::filesystem::remove(copy);
        std::printf("round %d: measuring %.2f s, gain-only copy %.2f s, limited pass %.2f s\n", round + 1, measure,
                    gain, limited);
    }
    std::filesystem::remove(source);

    std::printf("\nlimited pass: I %.2f LUFS, true peak %.2f dBTP (%.2f reconstructed), up to %.2f dB of limiting on "
                "%.1f%% of frames\n",
                *pass.result.integrated, *pass.result.truePeak, pass.reconstructedPeak, pass.maxReduction,
                100 * pass.limitedFraction);
    std::printf("\nmeasuring the file:  %.3f s\n", measure);
    std::printf("gain-only copy:      %.3f s = %.2f x measuring   (goal: at most 2 x)\n", gain, gain / measure);
    std::printf("one limited pass:    %.3f s = %.2f x measuring   (goal: at most 3 x)\n", limited, limited / measure);
    return 0;
}

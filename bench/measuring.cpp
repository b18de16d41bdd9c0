// Times the measuring of a 1-hour 48 kHz stereo 24-bit WAV (every reading) against
// libsndfile just reading it, and against libebur128 measuring it, in the same
// run, and reports the peak resident memory of our reading. Our reading
// decodes on one thread while it measures on another, so the process is left
// to the scheduler; its processor time, both threads together, is reported
// beside the wall clock.
// Usage: bench_measuring [--no-peer] [--dense | --two-tone] [folder for the temporary file]
// --no-peer leaves libebur128 out, for quick runs: it takes about a minute a round.
// --dense drives the programme hard into its limiter, like a loudness-war
// master: nearly every stretch then comes close to the peak. --two-tone
// measures a steady two-tone, whose crests come close to it every second.
#include "SonivetKit/AudioFileMeter.h"
#include "bench/support/Programme.h"
#include "bench/support/Run.h"

#include <ebur128.h>
#include <sndfile.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace SonivetKit;

namespace {

constexpr int rate = 48000;
constexpr int channels = 2;
constexpr std::int64_t blockFrames = 65536;

// Reads the whole file in blocks, handing each interleaved block to `use`.
void readBlocks(const std::filesystem::path& path, const std::function<void(const float*, std::int64_t)>& use)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error(sf_strerror(nullptr));
    std::vector<float> block(std::size_t(blockFrames) * channels);
    sf_count_t n;
    while ((n = sf_readf_float(file, block.data(), blockFrames)) > 0)
        use(block.data(), n);
    sf_close(file);
}

void readOnly(const std::filesystem::path& path)
{
    float sink = 0;
    readBlocks(path, [&](const float* block, std::int64_t n) { sink += block[std::size_t(n - 1)]; });
    if (sink == 12345)
        std::puts("");
}

// Our full reading: the measuring operation of Files mode.
LoudnessResult ours(const std::filesystem::path& path)
{
    return AudioFileMeter::measure(path, false).result;
}

struct PeerResult {
    double integrated = 0, range = 0, truePeak = 0;
};

PeerResult libebur128(const std::filesystem::path& path)
{
    ebur128_state* state = ebur128_init(channels, rate,
                                        EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_M | EBUR128_MODE_S |
                                            EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK);
    readBlocks(path, [&](const float* block, std::int64_t n) { ebur128_add_frames_float(state, block, size_t(n)); });
    PeerResult r;
    ebur128_loudness_global(state, &r.integrated);
    ebur128_loudness_range(state, &r.range);
    for (unsigned c = 0; c < channels; ++c) {
        double peak = 0;
        ebur128_true_peak(state, c, &peak);
        r.truePeak = std::max(r.truePeak, 20 * std::log10(peak));
    }
    ebur128_destroy(&state);
    return r;
}

// User and system time of the whole process so far, every thread's.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Measures once more in a child process, so its peak resident set belongs to
// the reading alone, and returns that peak and what it started from, in MB.
std::pair<double, double> peakMemoryOfOurs(const std::filesystem::path& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {0, 0};
    const pid_t child = fork();
    if (child == 0) {
        const double before = residentMegabytes();
        ours(path);
        if (write(pipeEnds[1], &before, sizeof before) != sizeof before)
            _exit(1);
        _exit(0);
    }
    double before = 0;
    if (read(pipeEnds[0], &before, sizeof before) != sizeof before)
        before = 0;
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {double(usage.ru_maxrss) * 1024 / 1e6, before};  // ru_maxrss is in KiB
}

} // namespace

int main(int argc, char** argv)
{
    const bool withPeer = !(argc > 1 && std::string(argv[1]) == "--no-peer");
    if (!withPeer) {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    const auto [material, folder] = Bench::startRun(argc, argv, false);
    const auto path = folder / ("sonivet-bench-" + std::to_string(getpid()) + ".wav");
    const std::int64_t frames = std::int64_t(rate) * 3600;
    std::printf("writing 1 hour of 48 kHz stereo 24-bit %s to %s ...\n", Bench::materialName(material),
                path.c_str());
    Bench::writeMaterial(path, frames, material);
    std::printf("file size %.0f MB\n", double(std::filesystem::file_size(path)) / 1e6);
    readOnly(path);  // into the page cache

    // Alternate the runs and keep each one's best time, so a busy moment on the
    // machine does not land on one side only.
    double read = 1e9, full = 1e9, peer = 1e9, fullProcessor = 1e9;
    LoudnessResult result;
    PeerResult peerResult;
    for (int round = 0; round < 3; ++round) {
        read = std::min(read, Bench::seconds([&] { readOnly(path); }));
        const double processorBefore = processorSeconds();
        full = std::min(full, Bench::seconds([&] { result = ours(path); }));
        fullProcessor = std::min(fullProcessor, processorSeconds() - processorBefore);
        if (withPeer && round < 2)
            peer = std::min(peer, Bench::seconds([&] { peerResult = libebur128(path); }));
        std::printf("round %d: read %.2f s, ours %.2f s", round + 1, read, full);
        std::printf(withPeer ? ", libebur128 %.2f s\n" : "\n", peer);
    }
    const auto [peakMB, startMB] = peakMemoryOfOurs(path);
    std::filesystem::remove(path);

    std::printf("\nours:       I %.2f LUFS, LRA %.2f LU, max M %.2f, max S %.2f, sample peak %.2f dBFS, "
                "true peak %.2f dBTP\n",
                *result.integrated, *result.loudnessRange, *result.maxMomentary, *result.maxShortTerm,
                *result.samplePeak, *result.truePeak);
    if (withPeer)
        std::printf("libebur128: I %.2f LUFS, LRA %.2f LU, true peak %.2f dBTP\n", peerResult.integrated,
                    peerResult.range, peerResult.truePeak);
    std::printf("\nread only (libsndfile, 65536-frame blocks): %.3f s\n", read);
    std::printf("our full reading:                           %.3f s = %.2f x read   (goal: at most 2 x)\n", full,
                full / read);
    std::printf("  its processor time, all threads:          %.3f s = %.2f x read\n", fullProcessor,
                fullProcessor / read);
    if (withPeer)
        std::printf("libebur128 I|LRA|M|S|sample|true peak:      %.3f s = %.2f x read, %.2f x ours   (goal: at least 5 x)\n",
                    peer, peer / read, peer / full);
    std::printf("peak resident memory of our reading: %.1f MB (%.1f MB before it started)   (goal: under 64 MB)\n",
                peakMB, startMB);
    return 0;
}

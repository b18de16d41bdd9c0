// Times reading and measuring audio files against their peers in the same run:
// our reader against libsndfile alone on a 48 kHz stereo 24-bit WAV, and
// against the ffmpeg program decoding the same audio as AAC in M4A; then the
// whole file measurement of each, and its peak resident memory.
// Usage: bench_reading [minutes, default 10] [folder for the temporary files]
#include "Platform/AudioFile/Reader.h"
#include "SonivetKit/AudioFileMeter.h"
#include "bench/support/Run.h"

#include <sndfile.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t blockFrames = 65536;

void shell(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

std::int64_t readWithSndfile(const std::filesystem::path& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> interleaved(size_t(blockFrames) * size_t(info.channels));
    std::int64_t frames = 0;
    while (const sf_count_t got = sf_readf_float(file, interleaved.data(), blockFrames))
        frames += got;
    sf_close(file);
    return frames;
}

std::int64_t readWithOurReader(const std::filesystem::path& path)
{
    auto reader = AudioFile::Reader::open(path);
    const auto channels = size_t(reader->format().channels);
    std::vector<float> buffer(channels * blockFrames);
    std::vector<float*> planes;
    for (size_t c = 0; c < channels; ++c)
        planes.push_back(buffer.data() + c * blockFrames);
    std::int64_t frames = 0;
    while (const std::int64_t got = reader->read(planes.data(), blockFrames))
        frames += got;
    return frames;
}

// Peak resident memory of one measurement, in a fresh process of this
// program so that nothing the benchmark did before counts.
double measuringMegabytes(const char* self, const std::filesystem::path& path)
{
    const pid_t child = fork();
    if (child == 0) {
        execl(self, self, "--measure", path.c_str(), nullptr);
        _exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return double(usage.ru_maxrss) * 1024 / 1e6;  // ru_maxrss is in KiB
}

void report(const char* what, double ours, double peer, const char* peerName)
{
    std::printf("%-34s %8.3f s   %-22s %8.3f s   ratio %.2f\n", what, ours, peerName, peer, ours / peer);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--measure") {
        SonivetKit::AudioFileMeter::measure(argv[2], false);
        return 0;
    }
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const auto wav = folder / "bench-reading.wav";
    const auto m4a = folder / "bench-reading.m4a";
    std::printf("making %d minutes of programme...\n", minutes);
    shell("sox -n -r 48000 -c 2 -b 24 '" + wav.string() + "' synth " + std::to_string(minutes * 60)
          + " pinknoise tremolo 3 60 gain -12");
    shell("ffmpeg -v error -y -i '" + wav.string() + "' -c:a aac -b:a 256k '" + m4a.string() + "'");

    std::int64_t sndfileFrames = 0, ourFrames = 0;
    const double sndfileRead = Bench::seconds([&] { sndfileFrames = readWithSndfile(wav); });
    const double ourRead = Bench::seconds([&] { ourFrames = readWithOurReader(wav); });
    if (sndfileFrames != ourFrames)
        std::printf("frame counts differ: %lld and %lld\n", (long long)sndfileFrames, (long long)ourFrames);
    report("WAV, our reader", ourRead, sndfileRead, "libsndfile alone");
    report("WAV, measuring", Bench::seconds([&] { SonivetKit::AudioFileMeter::measure(wav, false); }), sndfileRead,
           "libsndfile alone");

    const double ffmpegDecode = Bench::seconds([&] { shell("ffmpeg -v error -threads 1 -i '" + m4a.string() + "' -f null -"); });
    report("M4A, our reader", Bench::seconds([&] { readWithOurReader(m4a); }), ffmpegDecode, "ffmpeg -f null");
    report("M4A, measuring", Bench::seconds([&] { SonivetKit::AudioFileMeter::measure(m4a, false); }), ffmpegDecode,
           "ffmpeg -f null");

    std::printf("peak resident memory measuring the WAV: %.1f MB, the M4A: %.1f MB\n",
                measuringMegabytes(argv[0], wav), measuringMegabytes(argv[0], m4a));
    std::filesystem::remove(wav);
    std::filesystem::remove(m4a);
}

#include "bench/support/Programme.h"

#include "bench/support/Noise.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Bench {

namespace {

constexpr int rate = 48000;
constexpr int channels = 2;
constexpr std::int64_t blockFrames = 65536;
constexpr double pi = 3.141592653589793;

// Filters cheap enough for an hour of audio.
struct Resonator {
    double y1 = 0, y2 = 0;
    double run(double x, double centre, double damping)
    {
        const double y = x + 2 * damping * std::cos(2 * pi * centre / rate) * y1 - damping * damping * y2;
        y2 = y1;
        y1 = y;
        return y * (1 - damping);
    }
};

// One channel of programme-like material that changes character every few
// minutes: drifting band-limited noise (music), syllable bursts with pauses
// (speech), and a tone bed with noise (a jingle). Channels differ by seed.
class Programme {
public:
    Programme(std::uint64_t seed, double drive)
        : noise_{seed}, offset_(double(seed % 7) * 41.0), drive_(drive)
    {
    }

    double next(std::int64_t frame)
    {
        const double t = double(frame) / rate + offset_;
        // Control values move slowly; refresh them every 10 ms.
        if (frame % 480 == 0) {
            const int section = int(t / 170) % 3;
            speech_ = section == 1;
            jingle_ = section == 2;
            centre_ = 250 * std::pow(10.0, 1 + std::sin(2 * pi * 0.031 * t));
            level_ = 0.015 * std::pow(10.0, 0.5 * std::sin(2 * pi * 0.007 * t) + 0.3 * std::sin(2 * pi * 0.13 * t));
            const double syllable = std::sin(pi * 4.1 * t);
            const bool pause = std::fmod(t, 2.7) > 2.1;
            gate_ = speech_ ? (pause ? 0.01 : syllable * syllable) : 1.0;
        }
        const double x = noise_.next();
        double y = low_.run(x, centre_, 0.995) * 8 + high_.run(x, 5000, 0.9) * 0.5;
        if (jingle_)
            y = 0.5 * y + 0.4 * std::sin(2 * pi * 440 * t) * (1 + std::sin(2 * pi * 2 * t));
        // Peaks are rounded off softly, as a mastering limiter would.
        return 0.95 * std::tanh(drive_ * level_ * gate_ * y / 0.95);
    }

private:
    Noise noise_;
    double offset_;
    double drive_;
    Resonator low_, high_;
    bool speech_ = false, jingle_ = false;
    double centre_ = 1000, level_ = 0.05, gate_ = 1;
};

// Writes the file from `frame`, which gives the left and right sample of a frame.
template <typename Frame>
void writeFrames(const std::filesystem::path& path, std::int64_t frames, Frame frame)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error(sf_strerror(nullptr));
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<float> block(std::size_t(blockFrames) * channels);
    for (std::int64_t done = 0; done < frames; done += blockFrames) {
        const std::int64_t n = std::min(blockFrames, frames - done);
        for (std::int64_t i = 0; i < n; ++i) {
            const auto [left, right] = frame(done + i);
            block[std::size_t(2 * i)] = float(left);
            block[std::size_t(2 * i + 1)] = float(right);
        }
        sf_writef_float(file, block.data(), n);
    }
    sf_close(file);
}

} // namespace

void writeProgramme(const std::filesystem::path& path, std::int64_t frames, double drive)
{
    Programme left(1, drive), right(2, drive);
    writeFrames(path, frames, [&](std::int64_t i) { return std::pair(left.next(i), right.next(i)); });
}

void writeMaterial(const std::filesystem::path& path, std::int64_t frames, Material material)
{
    if (material != Material::twoTone) {
        writeProgramme(path, frames, material == Material::dense ? 8 : 1);
        return;
    }
    // Each tone at half of -3 dBFS, so that their crests together reach it.
    const double amplitude = std::pow(10.0, -3.0 / 20) / 2;
    writeFrames(path, frames, [&](std::int64_t i) {
        const double t = double(i) / rate;
        const double value = amplitude * (std::sin(2 * pi * 997 * t) + std::sin(2 * pi * 1499 * t));
        return std::pair(value, value);
    });
}

const char* materialName(Material material)
{
    switch (material) {
    case Material::programme:
        return "programme";
    case Material::dense:
        return "dense programme";
    case Material::twoTone:
        return "two-tone";
    }
    return "";
}

} // namespace Bench

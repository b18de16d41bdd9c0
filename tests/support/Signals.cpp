#include "tests/support/Signals.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace TestSupport {

namespace {

constexpr double pi = 3.141592653589793;

// A resonant band-pass (the usual bilinear design) run over a sample at a time,
// so its centre can move while it runs.
struct BandPass {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double run(double x, double centre, double q, double sampleRate)
    {
        const double w = 2 * pi * centre / sampleRate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        const double y = (alpha * x - alpha * x2 + 2 * std::cos(w) * y1 - (1 - alpha) * y2) / a0;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

} // namespace

Samples sine(double frequency, double peakDb, double seconds, double sampleRate, double phase)
{
    const double amplitude = std::pow(10.0, peakDb / 20);
    Samples out(std::size_t(std::llround(seconds * sampleRate)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * std::sin(2 * pi * frequency * double(i) / sampleRate + phase);
    return out;
}

Samples toneSequence(double frequency, const std::vector<ToneSegment>& segments, double sampleRate)
{
    Samples out;
    for (const ToneSegment& segment : segments) {
        const double amplitude = std::pow(10.0, segment.peakDb / 20);
        const auto frames = std::size_t(std::llround(segment.seconds * sampleRate));
        for (std::size_t i = 0; i < frames; ++i)
            out.push_back(amplitude * std::sin(2 * pi * frequency * double(out.size()) / sampleRate));
    }
    return out;
}

Samples musicLike(double seconds, double sampleRate, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    const double drift = 0.1 + 0.3 * unit(random);  // Hz of the band's wandering
    const double swell = 0.05 + 0.2 * unit(random);  // Hz of the level's rise and fall
    BandPass low, high;
    Samples out(std::size_t(std::llround(seconds * sampleRate)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / sampleRate;
        const double centre = 300 * std::pow(8.0, 0.5 + 0.5 * std::sin(2 * pi * drift * t));
        const double body = low.run(noise(random), centre, 0.7, sampleRate);
        const double air = high.run(noise(random), 6000, 1.5, sampleRate);
        const double level = 0.08 * (1.2 + std::sin(2 * pi * swell * t));
        out[i] = level * (body + 0.3 * air);
    }
    return out;
}

Samples speechLike(double seconds, double sampleRate, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    BandPass voice;
    Samples out(std::size_t(std::llround(seconds * sampleRate)));
    std::size_t i = 0;
    while (i < out.size()) {
        // A phrase of syllables at about 4 Hz, then a pause.
        const auto phrase = std::size_t((0.8 + 1.5 * unit(random)) * sampleRate);
        const double loudness = 0.1 + 0.25 * unit(random);
        const double pitch = 400 + 900 * unit(random);
        for (std::size_t k = 0; k < phrase && i < out.size(); ++k, ++i) {
            const double t = double(k) / sampleRate;
            const double syllables = std::pow(std::sin(pi * 4.2 * t), 2);
            out[i] = loudness * syllables * voice.run(noise(random), pitch, 2.0, sampleRate);
        }
        const auto pause = std::size_t((0.2 + 0.6 * unit(random)) * sampleRate);
        for (std::size_t k = 0; k < pause && i < out.size(); ++k, ++i)
            out[i] = 0.002 * voice.run(noise(random), pitch, 2.0, sampleRate);
    }
    return out;
}

Samples whiteBursts(double seconds, double sampleRate, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    Samples out(std::size_t(std::llround(seconds * sampleRate)), 0.0);
    std::size_t at = 0;
    while (at < out.size()) {
        const auto length = std::size_t(sampleRate * (0.01 + 0.1 * unit(random)));
        const double level = 0.1 + 0.3 * unit(random);
        for (std::size_t k = 0; k < length && at + k < out.size(); ++k)
            out[at + k] = level * std::exp(-double(k) / sampleRate / 0.02) * noise(random);
        at += length + std::size_t(sampleRate * 0.1 * unit(random));
    }
    return out;
}

Samples hiHats(double seconds, double sampleRate, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    Samples out = musicLike(seconds, sampleRate, seed);
    const auto stroke = std::size_t(sampleRate / 8);
    double previous = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double white = noise(random);
        const double envelope = 0.5 * std::exp(-double(i % stroke) / sampleRate / 0.01);
        out[i] += envelope * (white - previous) / 2;
        previous = white;
    }
    return out;
}

Samples clippedMaster(double seconds, double sampleRate, unsigned seed)
{
    Samples out = hiHats(seconds, sampleRate, seed);
    for (double& v : out)
        v = std::clamp(3 * v, -0.5, 0.5);
    return out;
}

Samples ticksOverSpeech(double seconds, double sampleRate, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    // A windowed-sinc high-pass: what lies under 9 kHz taken out of the noise.
    constexpr int reach = 48;
    const double cutoff = 9000 / sampleRate;
    std::vector<double> taps(2 * reach + 1);
    for (int j = -reach; j <= reach; ++j) {
        const double low = j == 0 ? 2 * cutoff : std::sin(2 * pi * cutoff * j) / (pi * j);
        const double window = 0.42 + 0.5 * std::cos(pi * j / reach) + 0.08 * std::cos(2 * pi * j / reach);
        taps[std::size_t(j + reach)] = (j == 0 ? 1.0 : 0.0) - low * window;
    }
    Samples ticks(std::size_t(std::llround(seconds * sampleRate)) + taps.size(), 0.0);
    for (std::size_t at = std::size_t(sampleRate * 0.1 * unit(random)); at < ticks.size();
         at += std::size_t(sampleRate * (0.17 + 0.16 * unit(random)))) {
        const double level = 0.5 + 0.5 * unit(random);
        for (std::size_t k = 0; k < std::size_t(sampleRate * 0.03) && at + k < ticks.size(); ++k)
            ticks[at + k] = level * std::exp(-double(k) / sampleRate / 0.004) * noise(random);
    }
    Samples out = speechLike(seconds, sampleRate, seed);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double high = 0;
        for (std::size_t j = 0; j < taps.size(); ++j)
            high += taps[j] * ticks[i + j];
        out[i] = 1.3 * out[i] + 0.13 * high;
    }
    return out;
}

void writeWav(const std::filesystem::path& path, const std::vector<Samples>& channels, double sampleRate,
              int sndfileFormat)
{
    ASSERT_FALSE(channels.empty());
    SF_INFO info{};
    info.samplerate = int(sampleRate);
    info.channels = int(channels.size());
    info.format = sndfileFormat;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // Integers clip instead of wrapping, and full scale means 1.0 both ways.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const std::size_t frames = channels.front().size();
    std::vector<double> interleaved(frames * channels.size());
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels.size(); ++c)
            interleaved[i * channels.size() + c] = channels[c][i];
    const sf_count_t written = sf_writef_double(file, interleaved.data(), sf_count_t(frames));
    sf_close(file);
    ASSERT_EQ(written, sf_count_t(frames));
}

} // namespace TestSupport

/*
 * Makes audio files for tests by computing samples and piping them to sox or ffmpeg, or by having
 * sox synthesise them. Both encoder paths interleave the samples and meet in runEncoder, which
 * throws on failure, whereas soxSine reports to the running test and returns. The signals are
 * computed the same way each time, with no random source. A WAV header can also be altered in
 * place afterwards.
 */
#include "tests/support/AudioFixtures.h"

#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace TestSupport {

namespace {

std::string interleavedBytes(const Planar& samples)
{
    const size_t channels = samples.size();
    // The first channel sets the length, so the others must be at least as long or the copy reads
    // past their end.
    const size_t frames = channels ? samples[0].size() : 0;
    std::string bytes(channels * frames * sizeof(float), '\0');
    char* out = bytes.data();
    // Frame by frame, so stereo comes out as left 0, right 0, left 1, right 1, at 8 bytes a frame.
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels; ++c, out += sizeof(float))
            std::memcpy(out, &samples[c][i], sizeof(float));
    return bytes;
}

void runEncoder(std::vector<std::string> argv, const Planar& samples)
{
    const ProcessResult result = run(argv, interleavedBytes(samples));
    if (result.exitCode != 0)
        throw std::runtime_error(argv[0] + " failed: " + result.err);
}

std::string text(double number)
{
    // Rounds to a whole number: 44100.0 becomes "44100", where to_string on the double would give
    // "44100.000000".
    return std::to_string(static_cast<long long>(std::llround(number)));
}

// A number for sox's command line, in the C locale whatever Qt has set.
std::string exactText(double number)
{
    // to_chars writes the shortest text that reads back as the same double, at most 24 characters,
    // and adds no terminator; its end pointer marks the length.
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, number).ptr};
}

} // namespace

Planar noiseAndTone(bool noiseFirst, double sampleRate, double noiseSeconds, double toneSeconds)
{
    const Planar tone = toneMix(2, sampleRate, toneSeconds, 0.01);
    const auto noiseFrames = static_cast<size_t>(std::llround(noiseSeconds * sampleRate));
    Planar samples(2);
    // Carries on from the first channel into the second, so the two get different noise.
    std::uint32_t seed = 1;
    for (size_t c = 0; c < 2; ++c) {
        std::vector<float> noise(noiseFrames);
        for (float& x : noise) {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits over 2^23 give 0 to just under 2, so samples run from −0.5 to just
            // under 0.5.
            x = 0.5f * (float(seed >> 8) / float(1u << 23) - 1.0f);
        }
        const std::vector<float>& first = noiseFirst ? noise : tone[c];
        const std::vector<float>& last = noiseFirst ? tone[c] : noise;
        samples[c] = first;
        samples[c].insert(samples[c].end(), last.begin(), last.end());
    }
    return samples;
}

Planar toneMix(int channels, double sampleRate, double seconds, double amplitude)
{
    const auto frames = static_cast<size_t>(std::llround(seconds * sampleRate));
    Planar samples(static_cast<size_t>(channels), std::vector<float>(frames));
    for (int c = 0; c < channels; ++c) {
        // Channel 0 gets 220 and 1500 Hz, channel 1 gets 330 and 1870 Hz. The two sines add up, so
        // the peak can near twice the amplitude: 0.4 for 0.2.
        const double low = 2 * M_PI * (220.0 + 110.0 * c) / sampleRate;
        const double high = 2 * M_PI * (1500.0 + 370.0 * c) / sampleRate;
        for (size_t i = 0; i < frames; ++i)
            samples[size_t(c)][i] = float(amplitude * (std::sin(low * double(i)) + std::sin(high * double(i))));
    }
    return samples;
}

void soxEncode(const Planar& samples, double sampleRate, const std::vector<std::string>& options,
               const std::filesystem::path& output)
{
    soxEncodeWithEffects(samples, sampleRate, options, output, {});
}

void soxEncodeWithEffects(const Planar& samples, double sampleRate, const std::vector<std::string>& options,
               const std::filesystem::path& output, const std::vector<std::string>& effects)
{
    // Order matters to sox: options before "-" describe the raw input, those after it the output,
    // and whatever follows the output name is an effect.
    std::vector<std::string> argv = {"sox", "-t", "raw", "-e", "floating-point", "-b", "32",
                                     "-r", text(sampleRate), "-c", std::to_string(samples.size()), "-"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(output.string());
    argv.insert(argv.end(), effects.begin(), effects.end());
    runEncoder(argv, samples);
}

void ffmpegEncode(const Planar& samples, double sampleRate, const std::vector<std::string>& options,
                  const std::filesystem::path& output)
{
    // Standard input carries the samples, so -y is needed to overwrite an existing file without a
    // question.
    std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-y", "-f", "f32le",
                                     "-ar", text(sampleRate), "-ac", std::to_string(samples.size()), "-i", "-"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(output.string());
    runEncoder(argv, samples);
}

void soxSine(const std::filesystem::path& output, int channels, double seconds, double dB,
             const std::vector<std::string>& options)
{
    std::filesystem::create_directories(output.parent_path());
    std::vector<std::string> argv = {"sox", "-n", "-r", "48000", "-c", std::to_string(channels)};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {output.string(), "synth", exactText(seconds), "sine", "997", "gain", exactText(dB)});
    const ProcessResult result = run(argv);
    if (result.exitCode != 0)
        ADD_FAILURE() << "sox: " << result.err;
}

void setWavRate(const std::filesystem::path& wav, std::uint32_t rate)
{
    // Opening for both reading and writing keeps the contents; writing alone would empty the file.
    std::fstream file(wav, std::ios::in | std::ios::out | std::ios::binary);
    std::string header(4096, '\0');
    file.read(header.data(), std::streamsize(header.size()));
    header.resize(std::size_t(file.gcount()));
    const auto fmt = header.find("fmt ");
    if (fmt == std::string::npos || fmt + 22 > header.size())
        throw std::runtime_error(wav.string() + " has no fmt chunk");
    // After "fmt ": size (4), format (2), channels (2), rate (4), byte rate (4),
    // block align (2); little-endian, as the machines the tests run on.
    std::uint16_t blockAlign = 0;
    std::memcpy(&blockAlign, header.data() + fmt + 20, 2);
    // For 24-bit stereo the block is 6 bytes, so a rate of 48000 gives 288000.
    const std::uint32_t byteRate = rate * blockAlign;
    // A file shorter than 4096 bytes leaves the stream in a failed state after the read, and the
    // writes would then do nothing.
    file.clear();
    // 4 + 4 + 2 + 2 bytes lead to the rate; the byte rate follows directly, so the two writes need
    // one seek.
    file.seekp(std::streamoff(fmt + 12));
    file.write(reinterpret_cast<const char*>(&rate), 4);
    file.write(reinterpret_cast<const char*>(&byteRate), 4);
    if (!file)
        throw std::runtime_error("could not rewrite the rate of " + wav.string());
}

} // namespace TestSupport

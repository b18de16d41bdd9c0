#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

// Samples, one vector per channel.
using Planar = std::vector<std::vector<float>>;

// A short, deterministic test signal: channel c carries two sines of its own
// frequencies (so channels differ), each at `amplitude`.
Planar toneMix(int channels, double sampleRate, double seconds, double amplitude = 0.2);

// Two channels of loud white noise and of a quiet tone, one after the other,
// the same every run. At a variable bit rate the noise costs an encoder far
// more than the tone, so a length estimated from the rate of the first frames
// comes out far too short (noise first) or far too long (tone first).
Planar noiseAndTone(bool noiseFirst, double sampleRate, double noiseSeconds, double toneSeconds);

// Hands `samples` as raw interleaved 32-bit float to an encoder and writes
// `output`. The encoder options go before the output name: sox takes output
// format options (-b 16, -e floating-point, -t aifc), ffmpeg codec and
// container options (-c:a aac, -f adts). Throws with the encoder's complaint
// when it fails.
void soxEncode(const Planar& samples, double sampleRate, const std::vector<std::string>& options,
               const std::filesystem::path& output);
// The same, with sox `effects` applied on the way, such as {"sinc", "-20k"}.
void soxEncodeWithEffects(const Planar& samples, double sampleRate, const std::vector<std::string>& options,
               const std::filesystem::path& output, const std::vector<std::string>& effects);
void ffmpegEncode(const Planar& samples, double sampleRate, const std::vector<std::string>& options,
                  const std::filesystem::path& output);

// Has sox synthesise a 997 Hz sine of `seconds` at `dB` full scale, 48 kHz, on
// every channel, making the folder it goes in. `options` are sox's output
// format options, as for soxEncode. A failure is reported to the running test.
void soxSine(const std::filesystem::path& output, int channels, double seconds, double dB,
             const std::vector<std::string>& options);

// Rewrites the sample rate (and the byte rate that follows it) in the fmt chunk
// of a WAV that sox made, as a file that claims an odd rate has them; the
// samples stay as they are. Throws when the file has no fmt chunk.
void setWavRate(const std::filesystem::path& wav, std::uint32_t rate);

} // namespace TestSupport

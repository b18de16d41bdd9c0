#pragma once

#include <filesystem>
#include <vector>

namespace TestSupport {

// One channel of samples.
using Samples = std::vector<double>;

// A sine of `frequency` Hz peaking at `peakDb` dBFS, starting at `phase` radians.
Samples sine(double frequency, double peakDb, double seconds, double sampleRate, double phase = 0);

// Sines of one frequency played one after another at the given levels, each
// continuing the phase of the one before (the EBU test sequences).
struct ToneSegment {
    double peakDb;
    double seconds;
};
Samples toneSequence(double frequency, const std::vector<ToneSegment>& segments, double sampleRate);

// Programme-like material, repeatable by seed: band-limited noise whose band and
// level drift slowly (music-like), and bursts of voice-band noise at syllable
// rate separated by pauses (speech-like). Both peak well below full scale.
Samples musicLike(double seconds, double sampleRate, unsigned seed);
Samples speechLike(double seconds, double sampleRate, unsigned seed);

// Full-band material, repeatable by seed, whose peaks owe much to what lies
// above 0.43 of the sample rate, where 32-tap interpolators go blind. Each
// peaks around 0.5 to 1.
// White noise in bursts of 10 to 110 ms with sharp attacks and 20 ms decays.
Samples whiteBursts(double seconds, double sampleRate, unsigned seed);
// Closed hi-hat strokes, eight a second (differenced white noise decaying in 10 ms), over musicLike.
Samples hiHats(double seconds, double sampleRate, unsigned seed);
// A bright, loud master: hiHats driven about 10 dB into hard clipping at 0.5.
Samples clippedMaster(double seconds, double sampleRate, unsigned seed);
// Ticks of noise high-passed at 9 kHz, three to six a second and decaying in
// 4 ms, over quiet speechLike: a copy must be raised about 13 dB for speech
// loudness, and the ticks then go well over the ceiling.
Samples ticksOverSpeech(double seconds, double sampleRate, unsigned seed);

// Writes the channels (equally long) as a WAV file with libsndfile;
// `sndfileFormat` is e.g. SF_FORMAT_WAV | SF_FORMAT_FLOAT. Fails the test on error.
void writeWav(const std::filesystem::path& path, const std::vector<Samples>& channels, double sampleRate,
              int sndfileFormat);

} // namespace TestSupport

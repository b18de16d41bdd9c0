#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// Measuring a recorded sine: what the sound-server tests check that a tone
// arrived as it was played.
namespace ToneMeasure {

// A sine peaking at −20 dBFS, the generator's default level, has an RMS of −20 − 3.01 dBFS.
extern const double toneRmsDb;

// From the first rising zero crossing to the last, placed between samples by
// linear interpolation; 0 without two crossings.
double frequencyOf(const std::vector<float>& samples, double rate);

double rmsDb(const std::vector<float>& samples);

// The samples hold a sine of that frequency within 0.1 % peaking at −20 dBFS,
// its RMS within 0.1 dB.
void expectTone(const std::vector<float>& samples, double rate, double frequency);

// Where the newest quarter of a second without a dropout starts in a recorded
// tone (250 cycles at 1 kHz), if there is one. A machine busy with other tests
// may starve a stream for a moment; a dropout is a run of silent samples, which
// a tone never has.
std::optional<std::size_t> steadyStretch(const std::vector<float>& samples, double rate);

} // namespace ToneMeasure

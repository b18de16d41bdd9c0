#pragma once

#include <cstdint>
#include <filesystem>

namespace Bench {

// Writes `frames` of 48 kHz stereo 24-bit WAV programme that changes character
// every few minutes: drifting band-limited noise (music), syllable bursts with
// pauses (speech), and a tone bed with noise (a jingle), its peaks rounded off
// softly as a mastering limiter would. A `drive` above 1 pushes it harder into
// that rounding, like a loudness-war master.
void writeProgramme(const std::filesystem::path& path, std::int64_t frames, double drive);

} // namespace Bench

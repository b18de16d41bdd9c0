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

// What a file benchmark measures: the programme, the programme at drive 8, or
// a steady two-tone (997 + 1499 Hz, together -3 dBFS, the same in both
// channels), where every stretch of a second comes close to the peak.
enum class Material { programme, dense, twoTone };

// Writes `frames` of 48 kHz stereo 24-bit WAV of that material.
void writeMaterial(const std::filesystem::path& path, std::int64_t frames, Material material);

// "programme", "dense programme" or "two-tone", for the benchmarks' notes.
const char* materialName(Material material);

} // namespace Bench

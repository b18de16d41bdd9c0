#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What independent tools (sox, soxi, ffprobe) make of an audio file.
namespace TestSupport {

// Every sample, interleaved, as sox reads it: integers left-justified in 32 bits.
std::vector<std::int32_t> soxSamples(const std::filesystem::path& file);

// Type and sample encoding as soxi reports them, such as "wav: 16-bit Signed Integer PCM".
std::string soxiFormat(const std::filesystem::path& file);

// The first stream's entries as ffprobe prints them, one "key=value" line each.
std::string ffprobeStream(const std::filesystem::path& file, const std::string& entries);

// The largest magnitude, in dBFS, of the file upsampled 16 times by sox: an
// estimate of the true peak that owes nothing to our own code.
double oversampledPeak(const std::filesystem::path& file);

} // namespace TestSupport

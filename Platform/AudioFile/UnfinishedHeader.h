#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace AudioFile {

// Bytes that stand in for those of a file at `offset`.
struct HeaderPatch {
    std::uint64_t offset = 0;
    std::vector<unsigned char> bytes;
};

// A recorder that stops before finishing a WAV (RIFF, RIFX or RF64) leaves
// the sizes in its header as it first wrote them: a data size of 0 over the
// audio that follows, and a RIFF size that stops short of it too. For such a
// file, the sizes its header would state had it been finished, with the data
// running to the end of the file; nothing for every other file (a finished
// header with an empty data chunk states a RIFF size that covers it).
std::vector<HeaderPatch> finishedHeaderSizes(const std::filesystem::path& path);

} // namespace AudioFile

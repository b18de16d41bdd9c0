#pragma once

#include <filesystem>

namespace AudioFile {

// Whether a WAV (RIFF, RIFX, RF64), AIFF, AIFC or CAF file's header states
// more audio data than the file holds, as when a download or copy was cut
// off. False for every other kind of file, and where the header leaves the
// length open (a WAV data size of 0xFFFFFFFF or a CAF one of -1, as writers
// streaming to a pipe leave them, or sox's own stand-ins for them).
bool endsBeforeStatedLength(const std::filesystem::path& path);

} // namespace AudioFile

#pragma once

#include "Platform/AudioFile/Reader.h"

namespace AudioFile {

// A reader over libsndfile (WAV, AIFF, AIFC, FLAC, CAF, MP3 and the rest of
// what it knows). Throws Error with libsndfile's cause when it cannot open the file.
std::unique_ptr<Reader> openWithSndfile(const std::filesystem::path& path);

} // namespace AudioFile

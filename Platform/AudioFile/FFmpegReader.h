#pragma once

#include "Platform/AudioFile/Reader.h"

namespace AudioFile {

// A reader over FFmpeg for what libsndfile cannot open (MP4, M4A, AAC, Apple
// Lossless). Opens local files only, through the audio demuxers the supported
// extensions need. Throws Error with FFmpeg's cause when it cannot open the file.
std::unique_ptr<Reader> openWithFFmpeg(const std::filesystem::path& path);

} // namespace AudioFile

#pragma once

#include "Platform/AudioFile/Writer.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace AudioFile {
class Reader;
}

// Fixed copies: a new file beside the source or in a chosen folder, at a new
// loudness, by gain alone or with the true-peak limiter. Sources are only ever
// read; a copy never replaces anything and never stays behind half written.
// Failures are AudioFileError sentences; a stop request ends a write between
// blocks with CancellationError.
namespace SonivetKit::GainWriter {

using Progress = std::function<void(double fraction)>;  // may be empty

// The first free name in `folder` (else the source's own folder): "<base> (<tag>).<ext>",
// then "<base> (<tag>) 2.<ext>", 3, … The extension is "aif" for AIFF sources, "wav" otherwise.
std::filesystem::path outputURL(const std::filesystem::path& source, const std::string& tag,
                                const std::optional<std::filesystem::path>& folder);

// The copy's format, from the source's: same rate and channels; linear PCM
// keeps its bit depth (and float, in WAV only); everything else becomes 24-bit.
AudioFile::WriteFormat outputSettings(const AudioFile::Reader& source, const std::filesystem::path& copy);

// Integer copies of 16 bits or fewer are dithered.
bool needsDither(const AudioFile::WriteFormat& settings);

// Writes `copy` as `source` times one gain in dB.
void writeGain(const std::filesystem::path& source, const std::filesystem::path& copy, const Progress& progress,
               double gain, std::stop_token stop = {});

// The clean-up of a writer that leaves with an error: the unfinished copy is
// removed, unless it was already given its name. Only the file this writer
// created is touched, and a failure to remove it is ignored.
void removePartial(AudioFile::Writer& copy);

} // namespace SonivetKit::GainWriter

#pragma once

#include "Platform/AudioFile/Writer.h"
#include "SonivetKit/LimitReport.h"
#include "SonivetKit/LoudnessResult.h"

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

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

// One pass of a limited copy: its reading, and the limiter's statistics.
struct PassResult {
    LoudnessResult result;
    // dBTP as a converter reconstructs the copy (ReconstructedTruePeak); −∞ when silent.
    double reconstructedPeak = -std::numeric_limits<double>::infinity();
    double maxReduction = 0;     // dB, positive
    double limitedFraction = 0;  // of the frames written
    std::unique_ptr<AudioFile::Writer> copy;  // complete but not yet given its name
};

// A pass whose loudness missed the aim.
struct HistoryEntry {
    double gain;      // dB
    double loudness;  // LUFS
    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// Writes `copy` at `target` LUFS with its true peak under `ceiling` dBTP,
// starting from `gain` dB and searching in at most six passes over the file.
LimitReport writeLimited(const std::filesystem::path& source, bool louderCeiling, const std::filesystem::path& copy,
                         const Progress& progress, double gain, double target, double ceiling,
                         std::stop_token stop = {});

// One pass of the search: writes the copy at a gain (dB) through the limiter
// at a ceiling (dBTP), and gives its readings; they stay valid until the next pass.
using Pass = std::function<const PassResult&(double gain, double limit)>;

// The search for a limited copy's gain and limiter ceiling: runs `pass` at
// most six times, each time with the gain and ceiling the readings so far
// call for, and reports the last one.
LimitReport searchLimited(bool louderCeiling, double gain, double target, double ceiling, const Pass& pass);

// Writes one limited pass into a new, still unnamed file and measures it as written.
PassResult limitedPass(const std::filesystem::path& source, const std::filesystem::path& copy,
                       const Progress& progress, double gain, double ceiling, std::stop_token stop = {});

// The gain for the next pass: interpolated between the closest passes on
// either side of the aim, else a secant step from the last pass.
double nextGain(const std::vector<HistoryEntry>& history, double aim);

// What each pass reports: the caller's progress held under 0.99, so that only
// the end of the whole search reports 1.
Progress progressClamp(const Progress& progress);

} // namespace SonivetKit::GainWriter

#pragma once

#include "SonivetKit/detail/ChannelRole.h"

#include "Platform/AudioFile/Reader.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace SonivetKit::AudioTypes {

// The twelve lower-case extensions, without the dot, of the files measured.
const std::set<std::string>& extensions();

// Whether the path's extension, in any letter case, is one of them.
bool isAudio(const std::filesystem::path& url);

// Whether the name ends in .aif, .aiff or .aifc, in any case.
bool isAIFF(const std::filesystem::path& url);

// Whether collecting takes a file it is given or finds: an audio extension
// and a name that does not begin with a dot.
bool isCandidate(const std::filesystem::path& file);

// The audio files among dropped or chosen paths and inside dropped folders
// and their subfolders, in the order given, each folder's files in file
// manager order, no file twice. Hidden files and folders are left out;
// symlinked folders inside a folder are not entered; missing paths and
// unreadable folders are silently skipped.
std::vector<std::filesystem::path> collect(const std::vector<std::filesystem::path>& urls);

// The loudness role of each channel of an open file, from the channel labels
// or layout tag the file names, or the defaults for its channel count when it
// names none or gives only a speaker bitmap (a WAV channel mask).
std::vector<ChannelRole> channelRoles(const AudioFile::Reader& file);

// The one-line description of an open file's format, such as
// "WAV · 24-bit · 48 kHz · stereo".
std::string formatText(const AudioFile::Reader& file);

} // namespace SonivetKit::AudioTypes

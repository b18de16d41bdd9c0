#include "SonivetKit/AudioTypes.h"

#include "SonivetKit/detail/FileNameOrder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

namespace SonivetKit::AudioTypes {

namespace fs = std::filesystem;

namespace {

std::string lowerCaseExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension;
}

bool isHidden(const fs::path& path)
{
    return path.filename().string().starts_with('.');
}

// Folder entries in file manager order, compared name by name down the path.
bool comesBefore(const fs::path& a, const fs::path& b)
{
    auto i = a.begin(), j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j)
        if (const int order = compareFileNames(i->string(), j->string()))
            return order < 0;
    return i == a.end() && j != b.end();
}

// The audio files anywhere inside a folder, sorted. Hidden entries are
// skipped and hidden folders not entered; the iterator does not follow
// symlinked folders, so links cannot lead it round in a loop.
std::vector<fs::path> audioFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        std::error_code ignored;
        const bool isDirectory = entry.is_directory(ignored);
        if (isHidden(entry.path())) {
            if (isDirectory)
                entries.disable_recursion_pending();
        } else if (!isDirectory && isAudio(entry.path())) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end(), comesBefore);
    return files;
}

ChannelRole roleOf(AudioFile::ChannelPosition position)
{
    using AudioFile::ChannelPosition;
    switch (position) {
    case ChannelPosition::backLeft: case ChannelPosition::backRight:
    case ChannelPosition::sideLeft: case ChannelPosition::sideRight:
    case ChannelPosition::wideLeft: case ChannelPosition::wideRight:
    case ChannelPosition::surroundDirectLeft: case ChannelPosition::surroundDirectRight:
        return ChannelRole::surround;
    case ChannelPosition::lowFrequency: case ChannelPosition::lowFrequency2:
        return ChannelRole::lfe;
    default:
        return ChannelRole::front;
    }
}

bool isAIFFExtension(const std::string& extension)
{
    return extension == "aif" || extension == "aiff" || extension == "aifc";
}

std::string codecPart(const AudioFile::Format& format, const std::string& extension)
{
    switch (format.codec) {
    case AudioFile::Codec::pcm: {
        std::string container = "WAV";
        if (isAIFFExtension(extension))
            container = "AIFF";
        else if (extension == "caf")
            container = "CAF";
        return container + " · " + std::to_string(format.bitDepth) + (format.isFloat ? "-bit float" : "-bit");
    }
    case AudioFile::Codec::mp3: return "MP3";
    case AudioFile::Codec::aac: return "AAC";
    case AudioFile::Codec::appleLossless: return "Apple Lossless";
    case AudioFile::Codec::flac: return "FLAC";
    case AudioFile::Codec::other: break;
    }
    std::string upper = extension;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

// "48 kHz" for whole kilohertz, else one decimal: "44.1 kHz", "22.1 kHz".
std::string ratePart(double sampleRate)
{
    char text[32];
    const double kilohertz = sampleRate / 1000;
    const auto end = std::fmod(sampleRate, 1000) == 0
        ? std::to_chars(text, text + sizeof text, static_cast<long long>(kilohertz)).ptr
        : std::to_chars(text, text + sizeof text, kilohertz, std::chars_format::fixed, 1).ptr;
    return std::string(text, end) + " kHz";
}

std::string channelPart(int channels)
{
    switch (channels) {
    case 1: return "mono";
    case 2: return "stereo";
    case 6: return "5.1";
    default: return std::to_string(channels) + " ch";
    }
}

} // namespace

const std::set<std::string>& extensions()
{
    static const std::set<std::string> twelve = {"wav", "wave", "bwf", "aif", "aiff", "aifc",
                                                 "mp3", "m4a", "aac", "mp4", "flac", "caf"};
    return twelve;
}

bool isAudio(const fs::path& url)
{
    return extensions().contains(lowerCaseExtension(url));
}

bool isAIFF(const std::filesystem::path& url)
{
    return isAIFFExtension(lowerCaseExtension(url));
}

bool isCandidate(const fs::path& file)
{
    return isAudio(file) && !isHidden(file);
}

std::vector<fs::path> collect(const std::vector<fs::path>& urls)
{
    std::vector<fs::path> result;
    std::unordered_set<std::string> collected;
    const auto consider = [&](const fs::path& candidate) {
        if (!isCandidate(candidate))
            return;
        std::error_code error;
        const fs::path standardized = fs::absolute(candidate, error).lexically_normal();
        if (!error && collected.insert(standardized.string()).second)
            result.push_back(standardized);
    };

    for (const fs::path& url : urls) {
        std::error_code error;
        const fs::file_status status = fs::status(url, error);
        if (error || !fs::exists(status))
            continue;
        if (fs::is_directory(status)) {
            for (const fs::path& file : audioFilesIn(url))
                consider(file);
        } else {
            consider(url);
        }
    }
    return result;
}

std::vector<ChannelRole> channelRoles(const AudioFile::Reader& file)
{
    const AudioFile::Format& format = file.format();
    const auto& positions = format.channelPositions;
    const bool named = std::any_of(positions.begin(), positions.end(),
                                   [](auto p) { return p != AudioFile::ChannelPosition::unknown; });
    // A WAV channel mask only lists the speakers fed, so its channels keep the
    // default roles; for 7.1 these weight the side pair as surround and the
    // back pair as front, as BS.1770-5 does.
    if (!named || format.positionsFromBitmap || positions.size() != size_t(format.channels))
        return defaultChannelRoles(format.channels);
    std::vector<ChannelRole> roles;
    for (auto position : positions)
        roles.push_back(roleOf(position));
    return roles;
}

std::string formatText(const AudioFile::Reader& file)
{
    const AudioFile::Format& format = file.format();
    return codecPart(format, lowerCaseExtension(file.path())) + " · " + ratePart(format.sampleRate) + " · "
        + channelPart(format.channels);
}

} // namespace SonivetKit::AudioTypes

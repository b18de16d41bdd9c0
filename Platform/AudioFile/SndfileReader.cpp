#include "Platform/AudioFile/SndfileReader.h"

#include "Platform/AudioFile/Error.h"
#include "Platform/AudioFile/PatchedFile.h"
#include "Platform/AudioFile/SndfileLibrary.h"
#include "Platform/AudioFile/UnfinishedHeader.h"

#include <algorithm>
#include <mutex>
#include <sndfile.h>

namespace AudioFile {

namespace {

// Frames read from libsndfile at a time; it only delivers interleaved samples.
constexpr sf_count_t chunkFrames = 4096;

void deinterleavePair(const float* __restrict in, float* __restrict left, float* __restrict right, sf_count_t frames)
{
    for (sf_count_t i = 0; i < frames; ++i) {
        left[i] = in[2 * i];
        right[i] = in[2 * i + 1];
    }
}

struct Closer {
    void operator()(SNDFILE* file) const { sndfile().sf_close(file); }
};

ChannelPosition position(int sndfileChannel)
{
    switch (sndfileChannel) {
    case SF_CHANNEL_MAP_INVALID: return ChannelPosition::unknown;
    case SF_CHANNEL_MAP_MONO: return ChannelPosition::mono;
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT: return ChannelPosition::frontLeft;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT: return ChannelPosition::frontRight;
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER: return ChannelPosition::frontCenter;
    case SF_CHANNEL_MAP_REAR_CENTER: return ChannelPosition::backCenter;
    case SF_CHANNEL_MAP_REAR_LEFT: return ChannelPosition::backLeft;
    case SF_CHANNEL_MAP_REAR_RIGHT: return ChannelPosition::backRight;
    case SF_CHANNEL_MAP_LFE: return ChannelPosition::lowFrequency;
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER: return ChannelPosition::frontLeftOfCenter;
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER: return ChannelPosition::frontRightOfCenter;
    case SF_CHANNEL_MAP_SIDE_LEFT: return ChannelPosition::sideLeft;
    case SF_CHANNEL_MAP_SIDE_RIGHT: return ChannelPosition::sideRight;
    case SF_CHANNEL_MAP_TOP_CENTER: return ChannelPosition::topCenter;
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT: return ChannelPosition::topFrontLeft;
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT: return ChannelPosition::topFrontRight;
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER: return ChannelPosition::topFrontCenter;
    case SF_CHANNEL_MAP_TOP_REAR_LEFT: return ChannelPosition::topBackLeft;
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT: return ChannelPosition::topBackRight;
    case SF_CHANNEL_MAP_TOP_REAR_CENTER: return ChannelPosition::topBackCenter;
    default: return ChannelPosition::other;
    }
}

std::vector<ChannelPosition> channelPositions(SNDFILE* file, int channels)
{
    std::vector<int> map(size_t(channels), SF_CHANNEL_MAP_INVALID);
    if (sndfile().sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), int(map.size() * sizeof(int))) != SF_TRUE)
        return {};
    std::vector<ChannelPosition> positions;
    for (int channel : map)
        positions.push_back(position(channel));
    return positions;
}

std::string containerName(int majorFormat)
{
    SF_FORMAT_INFO info{};
    info.format = majorFormat;
    if (sndfile().sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name)
        return {};
    return info.name;
}

Format formatOf(SNDFILE* file, const SF_INFO& info)
{
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int sub = info.format & SF_FORMAT_SUBMASK;

    Format format;
    format.container = containerName(major);
    switch (sub) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: format.bitDepth = 8; break;
    case SF_FORMAT_PCM_16: case SF_FORMAT_ALAC_16: format.bitDepth = 16; break;
    case SF_FORMAT_ALAC_20: format.bitDepth = 20; break;
    case SF_FORMAT_PCM_24: case SF_FORMAT_ALAC_24: format.bitDepth = 24; break;
    case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: case SF_FORMAT_ALAC_32: format.bitDepth = 32; break;
    case SF_FORMAT_DOUBLE: format.bitDepth = 64; break;
    default: break;
    }
    format.isFloat = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;

    const bool linearPCM = sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_16
        || sub == SF_FORMAT_PCM_24 || sub == SF_FORMAT_PCM_32 || format.isFloat;
    if (major == SF_FORMAT_FLAC)
        format.codec = Codec::flac;
    else if (linearPCM)
        format.codec = Codec::pcm;
    else if (sub >= SF_FORMAT_ALAC_16 && sub <= SF_FORMAT_ALAC_32)
        format.codec = Codec::appleLossless;
    else if (sub == SF_FORMAT_MPEG_LAYER_III)
        format.codec = Codec::mp3;

    format.sampleRate = info.samplerate;
    format.channels = info.channels;
    format.channelPositions = channelPositions(file, info.channels);
    format.positionsFromBitmap = major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64
        || major == SF_FORMAT_W64;
    // libsndfile states SF_COUNT_MAX when it cannot tell the length.
    format.frames = info.frames == SF_COUNT_MAX ? 0 : std::max<sf_count_t>(info.frames, 0);
    return format;
}

class SndfileReader final : public Reader {
public:
    SndfileReader(const std::filesystem::path& path, Format format, std::unique_ptr<PatchedFile> patched,
                  std::unique_ptr<SNDFILE, Closer> file)
        : Reader(path, std::move(format))
        , patched_(std::move(patched))
        , file_(std::move(file))
        , interleaved_(size_t(chunkFrames) * size_t(this->format().channels))
    {
    }

    std::int64_t readFrames(float* const* channels, std::int64_t frames) override
    {
        const int channelCount = format().channels;
        std::int64_t done = 0;
        while (done < frames) {
            const sf_count_t wanted = std::min<sf_count_t>(chunkFrames, frames - done);
            const sf_count_t got = sndfile().sf_readf_float(file_.get(), interleaved_.data(), wanted);
            if (got < wanted && sndfile().sf_error(file_.get()) != SF_ERR_NO_ERROR)
                throw Error(sndfile().sf_strerror(file_.get()));
            if (channelCount == 2) {
                // Stereo, most files, in one pass the compiler vectorises.
                deinterleavePair(interleaved_.data(), channels[0] + done, channels[1] + done, got);
            } else {
                for (int c = 0; c < channelCount; ++c) {
                    float* out = channels[c] + done;
                    for (sf_count_t i = 0; i < got; ++i)
                        out[i] = interleaved_[size_t(i * channelCount + c)];
                }
            }
            done += got;
            if (got < wanted)
                break;
        }
        return done;
    }

    void rewind() override
    {
        if (sndfile().sf_seek(file_.get(), 0, SEEK_SET) < 0)
            throw Error(sndfile().sf_strerror(file_.get()));
    }

private:
    std::unique_ptr<PatchedFile> patched_;  // what file_ reads through, if anything; closed after it
    std::unique_ptr<SNDFILE, Closer> file_;
    std::vector<float> interleaved_;
};

} // namespace

std::unique_ptr<Reader> openWithSndfile(const std::filesystem::path& path)
{
    // A header whose sizes were never written is read as its writer would have finished it.
    std::vector<HeaderPatch> patches = finishedHeaderSizes(path);
    std::unique_ptr<PatchedFile> patched;
    if (!patches.empty())
        patched = std::make_unique<PatchedFile>(path, std::move(patches));

    SF_INFO info{};
    std::unique_ptr<SNDFILE, Closer> file;
    {
        // libsndfile keeps the cause of a failed open in one global, so
        // measurements opening files in parallel take turns here.
        static std::mutex openMutex;
        std::lock_guard lock(openMutex);
        file.reset(patched ? sndfile().sf_open_virtual(&PatchedFile::io, SFM_READ, &info, patched.get())
                           : sndfile().sf_open(path.c_str(), SFM_READ, &info));
        if (!file)
            throw Error(sndfile().sf_strerror(nullptr));
    }
    Format format = formatOf(file.get(), info);
    return std::make_unique<SndfileReader>(path, std::move(format), std::move(patched), std::move(file));
}

} // namespace AudioFile

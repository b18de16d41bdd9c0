#include "Platform/AudioFile/FFmpegReader.h"

#include "Platform/AudioFile/Error.h"
#include "Platform/AudioFile/FFmpegLibraries.h"

#include <algorithm>
#include <mutex>

namespace AudioFile {

namespace {

// Only the demuxers of the supported extensions. Playlists, concat lists and
// session descriptions could otherwise make a file named .m4a open other
// paths or network addresses.
constexpr const char* allowedDemuxers = "mov,aac,mp3,flac,wav,w64,aiff,caf";

std::string describe(int averror)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg().av_strerror(averror, text, sizeof text);
    return text;
}

void check(int result)
{
    if (result < 0)
        throw Error(describe(result));
}

struct FormatCloser {
    void operator()(AVFormatContext* context) const { ffmpeg().avformat_close_input(&context); }
};
struct CodecFree {
    void operator()(AVCodecContext* context) const { ffmpeg().avcodec_free_context(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { ffmpeg().av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { ffmpeg().av_frame_free(&frame); }
};
struct ResamplerFree {
    void operator()(SwrContext* context) const { ffmpeg().swr_free(&context); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;

Codec codecOf(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_PCM_S8: case AV_CODEC_ID_PCM_U8: case AV_CODEC_ID_PCM_S8_PLANAR:
    case AV_CODEC_ID_PCM_S16LE: case AV_CODEC_ID_PCM_S16BE: case AV_CODEC_ID_PCM_U16LE: case AV_CODEC_ID_PCM_U16BE:
    case AV_CODEC_ID_PCM_S16LE_PLANAR: case AV_CODEC_ID_PCM_S16BE_PLANAR:
    case AV_CODEC_ID_PCM_S24LE: case AV_CODEC_ID_PCM_S24BE: case AV_CODEC_ID_PCM_U24LE: case AV_CODEC_ID_PCM_U24BE:
    case AV_CODEC_ID_PCM_S24LE_PLANAR:
    case AV_CODEC_ID_PCM_S32LE: case AV_CODEC_ID_PCM_S32BE: case AV_CODEC_ID_PCM_U32LE: case AV_CODEC_ID_PCM_U32BE:
    case AV_CODEC_ID_PCM_S32LE_PLANAR:
    case AV_CODEC_ID_PCM_S64LE: case AV_CODEC_ID_PCM_S64BE:
    case AV_CODEC_ID_PCM_F16LE: case AV_CODEC_ID_PCM_F24LE:
    case AV_CODEC_ID_PCM_F32LE: case AV_CODEC_ID_PCM_F32BE: case AV_CODEC_ID_PCM_F64LE: case AV_CODEC_ID_PCM_F64BE:
        return Codec::pcm;
    case AV_CODEC_ID_MP3: return Codec::mp3;
    case AV_CODEC_ID_AAC: case AV_CODEC_ID_AAC_LATM: return Codec::aac;
    case AV_CODEC_ID_ALAC: return Codec::appleLossless;
    case AV_CODEC_ID_FLAC: return Codec::flac;
    default: return Codec::other;
    }
}

bool isFloatPCM(AVCodecID id)
{
    return id == AV_CODEC_ID_PCM_F16LE || id == AV_CODEC_ID_PCM_F24LE || id == AV_CODEC_ID_PCM_F32LE
        || id == AV_CODEC_ID_PCM_F32BE || id == AV_CODEC_ID_PCM_F64LE || id == AV_CODEC_ID_PCM_F64BE;
}

ChannelPosition position(AVChannel channel)
{
    switch (channel) {
    case AV_CHAN_NONE: case AV_CHAN_UNUSED: case AV_CHAN_UNKNOWN: return ChannelPosition::unknown;
    case AV_CHAN_FRONT_LEFT: return ChannelPosition::frontLeft;
    case AV_CHAN_FRONT_RIGHT: return ChannelPosition::frontRight;
    case AV_CHAN_FRONT_CENTER: return ChannelPosition::frontCenter;
    case AV_CHAN_LOW_FREQUENCY: return ChannelPosition::lowFrequency;
    case AV_CHAN_LOW_FREQUENCY_2: return ChannelPosition::lowFrequency2;
    case AV_CHAN_BACK_LEFT: return ChannelPosition::backLeft;
    case AV_CHAN_BACK_RIGHT: return ChannelPosition::backRight;
    case AV_CHAN_BACK_CENTER: return ChannelPosition::backCenter;
    case AV_CHAN_FRONT_LEFT_OF_CENTER: return ChannelPosition::frontLeftOfCenter;
    case AV_CHAN_FRONT_RIGHT_OF_CENTER: return ChannelPosition::frontRightOfCenter;
    case AV_CHAN_SIDE_LEFT: return ChannelPosition::sideLeft;
    case AV_CHAN_SIDE_RIGHT: return ChannelPosition::sideRight;
    case AV_CHAN_WIDE_LEFT: return ChannelPosition::wideLeft;
    case AV_CHAN_WIDE_RIGHT: return ChannelPosition::wideRight;
    case AV_CHAN_SURROUND_DIRECT_LEFT: return ChannelPosition::surroundDirectLeft;
    case AV_CHAN_SURROUND_DIRECT_RIGHT: return ChannelPosition::surroundDirectRight;
    case AV_CHAN_TOP_CENTER: return ChannelPosition::topCenter;
    case AV_CHAN_TOP_FRONT_LEFT: return ChannelPosition::topFrontLeft;
    case AV_CHAN_TOP_FRONT_CENTER: return ChannelPosition::topFrontCenter;
    case AV_CHAN_TOP_FRONT_RIGHT: return ChannelPosition::topFrontRight;
    case AV_CHAN_TOP_BACK_LEFT: return ChannelPosition::topBackLeft;
    case AV_CHAN_TOP_BACK_CENTER: return ChannelPosition::topBackCenter;
    case AV_CHAN_TOP_BACK_RIGHT: return ChannelPosition::topBackRight;
    default: return ChannelPosition::other;
    }
}

std::vector<ChannelPosition> channelPositions(const AVChannelLayout& layout)
{
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        return {};
    std::vector<ChannelPosition> positions;
    for (int i = 0; i < layout.nb_channels; ++i)
        positions.push_back(position(ffmpeg().av_channel_layout_channel_from_index(&layout, unsigned(i))));
    return positions;
}

Format formatOf(const AVFormatContext& container, const AVStream& stream, const AVCodecContext& codec)
{
    Format format;
    format.container = container.iformat->name;
    format.codec = codecOf(codec.codec_id);
    format.isFloat = isFloatPCM(codec.codec_id);
    format.bitDepth = format.codec == Codec::pcm ? ffmpeg().av_get_bits_per_sample(codec.codec_id)
                                                 : std::max(codec.bits_per_raw_sample, 0);
    format.sampleRate = codec.sample_rate;
    format.channels = codec.ch_layout.nb_channels;
    format.channelPositions = channelPositions(codec.ch_layout);
    format.positionsFromBitmap = format.container == "wav" || format.container == "w64";
    if (codec.sample_rate <= 0)
        return format;
    if (stream.duration != AV_NOPTS_VALUE)
        format.frames = ffmpeg().av_rescale_q(stream.duration, stream.time_base, AVRational{1, codec.sample_rate});
    else if (container.duration != AV_NOPTS_VALUE)
        format.frames = ffmpeg().av_rescale(container.duration, codec.sample_rate, AV_TIME_BASE);
    format.frames = std::max<std::int64_t>(format.frames, 0);
    return format;
}

// The demuxer and decoder of the file's audio stream.
struct Stream {
    FormatPtr container;
    CodecPtr codec;
    int index = -1;
};

Stream openStream(const std::filesystem::path& path)
{
    // Damaged files make FFmpeg talk on standard error; the cause reaches the
    // caller through the error instead.
    static std::once_flag quiet;
    std::call_once(quiet, [] { ffmpeg().av_log_set_level(AV_LOG_QUIET); });

    AVDictionary* options = nullptr;
    ffmpeg().av_dict_set(&options, "protocol_whitelist", "file", 0);
    ffmpeg().av_dict_set(&options, "format_whitelist", allowedDemuxers, 0);
    AVFormatContext* opened = nullptr;
    const int result = ffmpeg().avformat_open_input(&opened, ("file:" + path.string()).c_str(), nullptr, &options);
    ffmpeg().av_dict_free(&options);
    // With valid options, an invalid argument here means the content looked
    // like no allowed demuxer's, which FFmpeg words unhelpfully.
    if (result == AVERROR(EINVAL))
        throw Error("Format not recognised");
    check(result);
    Stream stream;
    stream.container.reset(opened);

    check(ffmpeg().avformat_find_stream_info(opened, nullptr));
    const AVCodec* decoder = nullptr;
    stream.index = ffmpeg().av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    check(stream.index);
    for (unsigned i = 0; i < opened->nb_streams; ++i)
        if (int(i) != stream.index)
            opened->streams[i]->discard = AVDISCARD_ALL;

    stream.codec.reset(ffmpeg().avcodec_alloc_context3(decoder));
    if (!stream.codec)
        throw std::bad_alloc();
    const AVStream& audio = *opened->streams[stream.index];
    check(ffmpeg().avcodec_parameters_to_context(stream.codec.get(), audio.codecpar));
    stream.codec->pkt_timebase = audio.time_base;
    check(ffmpeg().avcodec_open2(stream.codec.get(), decoder, nullptr));
    return stream;
}

class FFmpegReader final : public Reader {
public:
    FFmpegReader(const std::filesystem::path& path, Format format, Stream stream, bool lengthIsExact)
        : Reader(path, std::move(format))
        , stream_(std::move(stream))
        , lengthIsExact_(lengthIsExact)
        , packet_(ffmpeg().av_packet_alloc())
        , frame_(ffmpeg().av_frame_alloc())
    {
        if (!packet_ || !frame_)
            throw std::bad_alloc();
    }

    std::int64_t readFrames(float* const* channels, std::int64_t frames) override
    {
        std::int64_t done = 0;
        while (done < frames) {
            if (pendingOffset_ == pendingFrames_ && !decodeFrame())
                break;
            const std::int64_t n = std::min(frames - done, pendingFrames_ - pendingOffset_);
            for (int c = 0; c < format().channels; ++c) {
                const float* plane = pending_.data() + size_t(c) * size_t(pendingCapacity_);
                std::copy_n(plane + pendingOffset_, n, channels[c] + done);
            }
            pendingOffset_ += n;
            done += n;
        }
        return done;
    }

    // Opens the file afresh: after a seek, coded formats lose the skipping of
    // their start padding and the first frame's overlap.
    void rewind() override
    {
        stream_ = openStream(path());
        pendingFrames_ = pendingOffset_ = decoded_ = 0;
        demuxerDone_ = ended_ = false;
    }

private:
    // Decodes the next frame into the pending planes. False at the end.
    bool decodeFrame()
    {
        pendingFrames_ = pendingOffset_ = 0;
        while (!ended_) {
            const int received = ffmpeg().avcodec_receive_frame(stream_.codec.get(), frame_.get());
            if (received == 0) {
                convertFrame();
                ffmpeg().av_frame_unref(frame_.get());
                return pendingFrames_ > 0 || !ended_;
            }
            if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && demuxerDone_))
                ended_ = true;
            else if (received != AVERROR(EAGAIN))
                check(received);
            else
                sendPacket();
        }
        return false;
    }

    // Feeds the decoder the next packet of our stream, or the end of input.
    void sendPacket()
    {
        for (;;) {
            const int got = ffmpeg().av_read_frame(stream_.container.get(), packet_.get());
            if (got == AVERROR_EOF) {
                demuxerDone_ = true;
                check(ffmpeg().avcodec_send_packet(stream_.codec.get(), nullptr));
                return;
            }
            check(got);
            const bool ours = packet_->stream_index == stream_.index;
            const int sent = ours ? ffmpeg().avcodec_send_packet(stream_.codec.get(), packet_.get()) : 0;
            ffmpeg().av_packet_unref(packet_.get());
            check(sent);
            if (ours)
                return;
        }
    }

    void convertFrame()
    {
        const AVFrame& frame = *frame_;
        if (frame.sample_rate != int(format().sampleRate) || frame.ch_layout.nb_channels != format().channels)
            throw Error("The sample rate or channel count changes within the stream");

        if (!resampler_ || frame.format != resamplerInput_) {
            // Same rate and layout on both sides: a plain conversion to planar float.
            AVChannelLayout layout{};
            ffmpeg().av_channel_layout_default(&layout, format().channels);
            SwrContext* resampler = nullptr;
            check(ffmpeg().swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_FLTP, frame.sample_rate, &layout,
                                      AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr));
            resampler_.reset(resampler);
            check(ffmpeg().swr_init(resampler));
            resamplerInput_ = frame.format;
        }

        if (frame.nb_samples > pendingCapacity_) {
            pendingCapacity_ = frame.nb_samples;
            pending_.resize(size_t(pendingCapacity_) * size_t(format().channels));
            planes_.resize(size_t(format().channels));
            for (size_t c = 0; c < planes_.size(); ++c)
                planes_[c] = reinterpret_cast<std::uint8_t*>(pending_.data() + c * size_t(pendingCapacity_));
        }
        const int converted = ffmpeg().swr_convert(resampler_.get(), planes_.data(), frame.nb_samples,
                                          const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        check(converted);
        pendingFrames_ = converted;

        // Coded formats pad their last packet; where the container states the
        // exact length, the audio ends there.
        decoded_ += pendingFrames_;
        if (lengthIsExact_ && decoded_ >= format().frames) {
            pendingFrames_ -= decoded_ - format().frames;
            decoded_ = format().frames;
            ended_ = true;
        }
    }

    Stream stream_;
    bool lengthIsExact_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<SwrContext, ResamplerFree> resampler_;
    int resamplerInput_ = AV_SAMPLE_FMT_NONE;

    std::vector<float> pending_;  // decoded planes not yet handed out, pendingCapacity_ floats apart
    std::vector<std::uint8_t*> planes_;  // where each plane of pending_ starts
    std::int64_t pendingCapacity_ = 0;
    std::int64_t pendingFrames_ = 0;
    std::int64_t pendingOffset_ = 0;
    std::int64_t decoded_ = 0;   // frames decoded since the start
    bool demuxerDone_ = false;   // the decoder has been told the input ended
    bool ended_ = false;         // no more frames will come
};

} // namespace

std::unique_ptr<Reader> openWithFFmpeg(const std::filesystem::path& path)
{
    Stream stream = openStream(path);
    const AVFormatContext& container = *stream.container;
    const AVStream& audio = *container.streams[stream.index];
    Format format = formatOf(container, audio, *stream.codec);
    // Lengths estimated from the bit rate (raw AAC) only guide progress; a
    // length the container states is where the audio ends.
    const bool lengthIsExact = container.duration_estimation_method == AVFMT_DURATION_FROM_STREAM
        && audio.duration != AV_NOPTS_VALUE && format.frames > 0;
    return std::make_unique<FFmpegReader>(path, std::move(format), std::move(stream), lengthIsExact);
}

} // namespace AudioFile

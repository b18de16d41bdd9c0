#include "Platform/AudioFile/Writer.h"

#include "Platform/AudioFile/SndfileLibrary.h"
#include "Platform/HotKernel.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace AudioFile {

namespace {

int sndfileFormat(const WriteFormat& format)
{
    int major = format.container == Container::aiff ? SF_FORMAT_AIFF
              : format.channels > 2                 ? SF_FORMAT_WAVEX
                                                    : SF_FORMAT_WAV;
    int subtype = 0;
    if (format.isFloat) {
        subtype = format.bitDepth == 64 ? SF_FORMAT_DOUBLE : format.bitDepth == 32 ? SF_FORMAT_FLOAT : 0;
    } else {
        switch (format.bitDepth) {
        case 8: subtype = format.container == Container::aiff ? SF_FORMAT_PCM_S8 : SF_FORMAT_PCM_U8; break;
        case 16: subtype = SF_FORMAT_PCM_16; break;
        case 24: subtype = SF_FORMAT_PCM_24; break;
        case 32: subtype = SF_FORMAT_PCM_32; break;
        }
    }
    // The default endianness is what gives classic AIFF: an explicit big-endian flag writes AIFF-C.
    return subtype == 0 ? 0 : major | subtype;
}

// WAVE_FORMAT_EXTENSIBLE speaker bits; positions without one have no place in a mask.
std::uint32_t speakerBit(ChannelPosition position)
{
    switch (position) {
    case ChannelPosition::frontLeft: return 0x1;
    case ChannelPosition::frontRight: return 0x2;
    case ChannelPosition::frontCenter: return 0x4;
    case ChannelPosition::lowFrequency: return 0x8;
    case ChannelPosition::backLeft: return 0x10;
    case ChannelPosition::backRight: return 0x20;
    case ChannelPosition::frontLeftOfCenter: return 0x40;
    case ChannelPosition::frontRightOfCenter: return 0x80;
    case ChannelPosition::backCenter: return 0x100;
    case ChannelPosition::sideLeft: return 0x200;
    case ChannelPosition::sideRight: return 0x400;
    case ChannelPosition::topCenter: return 0x800;
    case ChannelPosition::topFrontLeft: return 0x1000;
    case ChannelPosition::topFrontCenter: return 0x2000;
    case ChannelPosition::topFrontRight: return 0x4000;
    case ChannelPosition::topBackLeft: return 0x8000;
    case ChannelPosition::topBackCenter: return 0x10000;
    case ChannelPosition::topBackRight: return 0x20000;
    default: return 0;
    }
}

// A mask can only say which speakers are present, in a fixed order; a layout
// it cannot express exactly gets mask 0 ("no positions") rather than a wrong one.
std::uint32_t channelMask(const std::vector<ChannelPosition>& positions)
{
    std::uint32_t mask = 0;
    std::uint32_t previous = 0;
    for (auto position : positions) {
        std::uint32_t bit = speakerBit(position);
        if (bit <= previous)
            return 0;
        mask |= bit;
        previous = bit;
    }
    return mask;
}

int sndfileChannel(ChannelPosition position)
{
    switch (position) {
    case ChannelPosition::mono: return SF_CHANNEL_MAP_MONO;
    case ChannelPosition::frontLeft: return SF_CHANNEL_MAP_LEFT;
    case ChannelPosition::frontRight: return SF_CHANNEL_MAP_RIGHT;
    case ChannelPosition::frontCenter: return SF_CHANNEL_MAP_CENTER;
    case ChannelPosition::lowFrequency: return SF_CHANNEL_MAP_LFE;
    case ChannelPosition::backLeft: return SF_CHANNEL_MAP_REAR_LEFT;
    case ChannelPosition::backRight: return SF_CHANNEL_MAP_REAR_RIGHT;
    case ChannelPosition::backCenter: return SF_CHANNEL_MAP_REAR_CENTER;
    case ChannelPosition::frontLeftOfCenter: return SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER;
    case ChannelPosition::frontRightOfCenter: return SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER;
    case ChannelPosition::sideLeft: return SF_CHANNEL_MAP_SIDE_LEFT;
    case ChannelPosition::sideRight: return SF_CHANNEL_MAP_SIDE_RIGHT;
    case ChannelPosition::topCenter: return SF_CHANNEL_MAP_TOP_CENTER;
    case ChannelPosition::topFrontLeft: return SF_CHANNEL_MAP_TOP_FRONT_LEFT;
    case ChannelPosition::topFrontCenter: return SF_CHANNEL_MAP_TOP_FRONT_CENTER;
    case ChannelPosition::topFrontRight: return SF_CHANNEL_MAP_TOP_FRONT_RIGHT;
    case ChannelPosition::topBackLeft: return SF_CHANNEL_MAP_TOP_REAR_LEFT;
    case ChannelPosition::topBackCenter: return SF_CHANNEL_MAP_TOP_REAR_CENTER;
    case ChannelPosition::topBackRight: return SF_CHANNEL_MAP_TOP_REAR_RIGHT;
    default: return SF_CHANNEL_MAP_INVALID;
    }
}

// libsndfile writes a mask of its own choosing for 4, 6 and 8 channels and
// rejects layouts it cannot express; the copy must carry the source's layout
// or none, so the mask field is set directly once the header is final.
void patchChannelMask(int fd, std::uint32_t mask)
{
    std::array<unsigned char, 44> header{};
    if (pread(fd, header.data(), header.size(), 0) != ssize_t(header.size()))
        throw std::system_error(errno, std::generic_category());
    const bool extensible = std::memcmp(header.data(), "RIFF", 4) == 0 && std::memcmp(header.data() + 8, "WAVEfmt ", 8) == 0
                         && header[20] == 0xFE && header[21] == 0xFF;
    if (!extensible)
        throw std::system_error(std::make_error_code(std::errc::invalid_argument));
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(mask), static_cast<unsigned char>(mask >> 8),
        static_cast<unsigned char>(mask >> 16), static_cast<unsigned char>(mask >> 24)};
    if (pwrite(fd, bytes, 4, 40) != 4)
        throw std::system_error(errno, std::generic_category());
}

// Full scale is 2^(bits-1) steps either way; overs clip to the largest step
// instead of wrapping, NaN becomes 0. libsndfile takes integers left-justified
// in 32 bits. Kept apart from the interleaving so that it vectorises.
SONIVET_HOT_KERNEL
void toSteps(const float* __restrict samples, std::int64_t n, int bits, std::int32_t* __restrict steps)
{
    const double scale = std::ldexp(1.0, bits - 1);
    const double lowest = -scale;
    const double highest = scale - 1;
    const std::int32_t justify = std::int32_t(1) << (32 - bits);
    for (std::int64_t i = 0; i < n; ++i) {
        double value = std::nearbyint(double(samples[i]) * scale);
        value = value != value ? 0.0 : std::clamp(value, lowest, highest);
        steps[i] = std::int32_t(value) * justify;
    }
}

// A libsndfile that cannot be loaded is one more reason the file cannot be made.
const SndfileLibrary& sndfileToCreate()
{
    try {
        return sndfile();
    } catch (const Error& error) {
        throw WriteError(WriteError::Kind::cannotCreate, error.what());
    }
}

ExclusiveFile createFile(const std::filesystem::path& target)
{
    try {
        return ExclusiveFile(target);
    } catch (const std::system_error& error) {
        throw WriteError(WriteError::Kind::cannotCreate, error.code().message());
    }
}

} // namespace

Writer::Writer(const std::filesystem::path& target, const WriteFormat& format)
    : file_(createFile(target)), format_(format)
{
    const SndfileLibrary& library = sndfileToCreate();
    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = sndfileFormat(format);
    if (info.format == 0 || !library.sf_format_check(&info))
        throw WriteError(WriteError::Kind::cannotCreate, "unsupported sample format");
    std::vector<int> map;
    if (format.container == Container::aiff && format.channels > 2)
        for (auto position : format.channelPositions)
            map.push_back(sndfileChannel(position));
    sndfile_ = library.sf_open_fd(file_.fd(), SFM_WRITE, &info, SF_FALSE);
    if (!sndfile_)
        throw WriteError(WriteError::Kind::cannotCreate, library.sf_strerror(nullptr));
    // libsndfile writes an AIFF layout only when it knows a layout tag for it; otherwise the copy has none.
    if (!map.empty())
        library.sf_command(sndfile_, SFC_SET_CHANNEL_MAP_INFO, map.data(), int(map.size() * sizeof(int)));
}

Writer::~Writer()
{
    close();
}

void Writer::close()
{
    if (sndfile_) {
        sndfile().sf_close(sndfile_);
        sndfile_ = nullptr;
    }
}

void Writer::write(const float* const* channels, std::int64_t frames)
{
    const int count = format_.channels;
    const auto samples = std::size_t(frames) * std::size_t(count);
    sf_count_t written;
    if (format_.isFloat) {
        floats_.resize(samples);
        for (int c = 0; c < count; ++c)
            for (std::int64_t i = 0; i < frames; ++i)
                floats_[std::size_t(i) * count + c] = channels[c][i];
        written = sndfile().sf_writef_float(sndfile_, floats_.data(), frames);
    } else {
        steps_.resize(std::size_t(frames));
        integers_.resize(samples);
        for (int c = 0; c < count; ++c) {
            toSteps(channels[c], frames, format_.bitDepth, steps_.data());
            for (std::int64_t i = 0; i < frames; ++i)
                integers_[std::size_t(i) * count + c] = steps_[std::size_t(i)];
        }
        written = sndfile().sf_writef_int(sndfile_, integers_.data(), frames);
    }
    if (written != frames)
        throw WriteError(WriteError::Kind::writeFailed, sndfile().sf_strerror(sndfile_));
}

void Writer::commit()
{
    // sf_close writes the final header; its failure is a failure of the write.
    int closed = sndfile().sf_close(sndfile_);
    sndfile_ = nullptr;
    if (closed != 0)
        throw WriteError(WriteError::Kind::writeFailed, sndfile().sf_error_number(closed));
    try {
        if (format_.container == Container::wav && format_.channels > 2)
            patchChannelMask(file_.fd(), channelMask(format_.channelPositions));
    } catch (const std::system_error& error) {
        throw WriteError(WriteError::Kind::writeFailed, error.code().message());
    }
    try {
        file_.publish();
    } catch (const std::system_error& error) {
        auto kind = error.code() == std::errc::file_exists ? WriteError::Kind::nameTaken : WriteError::Kind::cannotCreate;
        throw WriteError(kind, error.code().message());
    }
}

void Writer::discard()
{
    close();
    file_.discard();
}

} // namespace AudioFile

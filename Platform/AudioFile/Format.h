#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AudioFile {

// How the samples are coded on disk, as far as anyone above this layer cares.
enum class Codec { pcm, mp3, aac, appleLossless, flac, other };

// The loudspeaker a channel is meant for, as the file names it.
enum class ChannelPosition {
    unknown,  // the file gives this channel no position
    mono,
    frontLeft, frontRight, frontCenter,
    lowFrequency, lowFrequency2,
    backLeft, backRight, backCenter,
    frontLeftOfCenter, frontRightOfCenter,
    sideLeft, sideRight,
    wideLeft, wideRight,
    surroundDirectLeft, surroundDirectRight,
    topCenter, topFrontLeft, topFrontCenter, topFrontRight, topBackLeft, topBackCenter, topBackRight,
    other,  // a position none of the above covers (ambisonic components, downmix channels, lower heights)
};

// The facts of an open file. Samples always come out as 32-bit float at sampleRate.
struct Format {
    std::string container;   // the decoding library's name for the container, such as "WAV (Microsoft)" or "mov,mp4,m4a,3gp,3g2,mj2"
    Codec codec = Codec::other;
    int bitDepth = 0;        // bits per sample of PCM, or the coded depth the library states; 0 when it states none
    bool isFloat = false;    // PCM samples are floating point
    double sampleRate = 0;   // frames per second, never resampled
    int channels = 0;
    std::vector<ChannelPosition> channelPositions;  // one per channel, or empty when the file names no layout
    // The positions come from a speaker bitmap (a WAV channel mask), which
    // names the speakers fed but gives no channel a label of its own.
    bool positionsFromBitmap = false;
    std::int64_t frames = 0; // the stated length; for some compressed files only an estimate, 0 when unknown
};

} // namespace AudioFile

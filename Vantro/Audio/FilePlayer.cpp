/*
 * Moves the frames due from the file to the ring through two buffers of one chunk each. With 10000
 * frames due, a tick asks for 4096, 4096 and 1808.
 */
#include "Vantro/Audio/FilePlayer.h"

#include "ScopeKit/SampleRing.h"
#include "SonivetKit/AudioFileStream.h"

namespace Vantro {

FilePlayer::FilePlayer(std::unique_ptr<SonivetKit::AudioFileStream> stream,
                       std::shared_ptr<ScopeKit::SampleRing> ring, FeederClock& clock)
    : stream_(std::move(stream))
    , ring_(std::move(ring))
    , a_(chunkFrames)
    , b_(chunkFrames)
    , timer_(clock, stream_->sampleRate())
{
}

FilePlayer::~FilePlayer()
{
    stop();
}

void FilePlayer::start()
{
    timer_.start("fileplayer", [this] { tick(); });
}

void FilePlayer::stop()
{
    timer_.stop();
}

void FilePlayer::tick()
{
    const bool stereo = stream_->fileChannels() >= 2;
    timer_.writeDue(chunkFrames, [&](std::int64_t count) {
        const std::int64_t got = stream_->read(count, a_.data(), stereo ? b_.data() : nullptr);
        if (got <= 0)
            return got;
        // Both channels are written at the same place before advance moves the ring on by the
        // frames really read. A short read therefore leaves no gap, and the rest is asked for
        // again.
        ring_->write(0, a_.data(), got, 0);
        ring_->write(1, stereo ? b_.data() : nullptr, got, 0);  // a mono file leaves channel 2 silent
        ring_->advance(got);
        return got;
    });
}

} // namespace Vantro

#include "Vantro/Audio/FilePlayer.h"

#include "ScopeKit/SampleRing.h"
#include "SonivetKit/AudioFileStream.h"

namespace Vantro {

FilePlayer::FilePlayer(std::unique_ptr<SonivetKit::AudioFileStream> stream,
                       std::shared_ptr<ScopeKit::SampleRing> ring, FeederClock& clock)
    : m_stream(std::move(stream))
    , m_ring(std::move(ring))
    , m_a(chunkFrames)
    , m_b(chunkFrames)
    , m_timer(clock, m_stream->sampleRate())
{
}

FilePlayer::~FilePlayer()
{
    stop();
}

void FilePlayer::start()
{
    m_timer.start("fileplayer", [this] { tick(); });
}

void FilePlayer::stop()
{
    m_timer.stop();
}

void FilePlayer::tick()
{
    const bool stereo = m_stream->fileChannels() >= 2;
    m_timer.writeDue(chunkFrames, [&](std::int64_t count) {
        const std::int64_t got = m_stream->read(count, m_a.data(), stereo ? m_b.data() : nullptr);
        if (got <= 0)
            return got;
        m_ring->write(0, m_a.data(), got, 0);
        m_ring->write(1, stereo ? m_b.data() : nullptr, got, 0);  // a mono file leaves channel 2 silent
        m_ring->advance(got);
        return got;
    });
}

} // namespace Vantro

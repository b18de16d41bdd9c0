#include "SonivetKit/AudioFileMeter.h"

#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/detail/BlockRing.h"
#include "SonivetKit/detail/LoudnessMeter.h"

#include "Platform/AudioFile/Error.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace SonivetKit::AudioFileMeter {

namespace {

constexpr std::int64_t blockFrames = 65536;
// Blocks read ahead of the meter: enough to ride out an uneven block, few
// enough to keep the memory small.
constexpr int slots = 3;

LoudnessMeter meterFor(const AudioFile::Reader& file, bool dualMono)
{
    // Dual mono counts a lone channel twice, as if it played on both sides.
    if (dualMono && file.format().channels == 1)
        return LoudnessMeter(std::vector<double>{2.0}, file.format().sampleRate);
    return LoudnessMeter(AudioTypes::channelRoles(file), file.format().sampleRate);
}

// Reads every block of the file into the ring, then ends the stream; a
// failure stops the ring and is kept for the measuring thread to throw.
void readInto(AudioFile::Reader& file, BlockRing& ring, std::exception_ptr& failure)
{
    try {
        for (;;) {
            float* const* channels = ring.slotToFill();
            if (!channels)
                return;
            const std::int64_t frames = file.read(channels, blockFrames);
            ring.publish(frames);
            if (frames == 0)
                return;
        }
    } catch (const AudioFile::Error& error) {
        failure = std::make_exception_ptr(
            AudioFileError::unreadable("Reading stopped part way (" + std::string(error.what()) + ")."));
    } catch (...) {
        failure = std::current_exception();
    }
    ring.stop();
}

// Stops a ring when it goes out of scope before the stream was measured to
// its end, so that the reader ends however the measuring ends, before it is
// joined; at the end it has read its last block first.
struct StopUnlessMeasured {
    BlockRing& ring;
    bool measured = false;
    ~StopUnlessMeasured()
    {
        if (!measured)
            ring.stop();
    }
};

FileMeasurement measureFile(const std::filesystem::path& url, bool dualMono,
                            const std::function<void(double)>& progress, std::stop_token stop)
{
    std::unique_ptr<AudioFile::Reader> file;
    try {
        file = AudioFile::Reader::open(url);
    } catch (const AudioFile::Error& error) {
        throw AudioFileError::unreadable("Can't open this file as audio (" + std::string(error.what()) + ").");
    }
    const AudioFile::Format& format = file->format();
    if (format.channels <= 0)
        throw AudioFileError::unreadable("The file has no audio channels.");
    // Below 100 Hz not even one frame falls in a 10 ms loudness step, and a
    // stated rate of 1 Hz would make every frame a hundred steps of work.
    if (!(format.sampleRate >= 100))
        throw AudioFileError::unreadable("Can't open this file as audio (its sample rate is below 100 Hz).");

    // The file is decoded on one thread while the blocks before are measured
    // here, in the same order as one thread would, so the readings are the
    // same. A third thread for the peaks was slower: the meter then read each
    // block from another core's cache, and on a busy machine waited its turn
    // to be scheduled at every block.
    LoudnessMeter meter = meterFor(*file, dualMono);
    BlockRing ring(format.channels, blockFrames, slots);
    std::exception_ptr readFailure, failure;
    {
        std::jthread reader([&] { readInto(*file, ring, readFailure); });
        StopUnlessMeasured guard{ring};

        // Compressed files may only estimate their length, so the loop runs to
        // the read that returns nothing, and the fraction is held at 1.
        const double total = double(std::max<std::int64_t>(format.frames, 1));
        std::int64_t done = 0;
        double lastReported = -1;
        try {
            for (BlockRing::Block block = ring.next(); block.frames > 0; block = ring.next()) {
                if (stop.stop_requested())
                    throw CancellationError();
                meter.process(block.channels, block.frames);
                ring.release();

                done += block.frames;
                const double fraction = std::min(double(done) / total, 1.0);
                if (fraction - lastReported >= 0.02) {
                    lastReported = fraction;
                    if (progress)
                        progress(fraction);
                }
            }
            guard.measured = true;
        } catch (...) {
            failure = std::current_exception();
        }
    }  // the reader is joined here
    for (const std::exception_ptr& cause : {failure, readFailure})
        if (cause)
            std::rethrow_exception(cause);
    if (stop.stop_requested())
        throw CancellationError();
    if (progress)
        progress(1.0);
    return {url, AudioTypes::formatText(*file), meter.result()};
}

} // namespace

FileMeasurement measure(const std::filesystem::path& url, bool dualMono,
                        const std::function<void(double)>& progress, std::stop_token stop)
{
    try {
        return measureFile(url, dualMono, progress, std::move(stop));
    } catch (const std::bad_alloc&) {
        throw AudioFileError::unreadable("Not enough memory to read the file.");
    }
}

} // namespace SonivetKit::AudioFileMeter

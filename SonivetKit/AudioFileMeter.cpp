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
// Blocks read ahead of the slower of the two meters: enough to ride out an
// uneven block, few enough to keep the memory small.
constexpr int slots = 3;

LoudnessMeter meterFor(const AudioFile::Reader& file, bool dualMono, LoudnessMeter::Part part)
{
    // Dual mono counts a lone channel twice, as if it played on both sides.
    if (dualMono && file.format().channels == 1)
        return LoudnessMeter(std::vector<double>{2.0}, file.format().sampleRate, part);
    return LoudnessMeter(AudioTypes::channelRoles(file), file.format().sampleRate, part);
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

// Feeds every block of the ring to a meter as taker `taker`.
void meterFrom(BlockRing& ring, int taker, LoudnessMeter& meter, std::exception_ptr& failure)
{
    try {
        for (BlockRing::Block block = ring.next(taker); block.frames > 0; block = ring.next(taker)) {
            meter.process(block.channels, block.frames);
            ring.release(taker);
        }
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    ring.stop();
}

// Stops a ring when it goes out of scope before the stream was measured to
// its end, so that the threads it feeds end however the measuring ends,
// before they are joined; at the end they finish their own blocks first.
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

    // Decoding, the peaks and the loudness each take about as long: the file
    // is read on one thread, its peaks found on another and its loudness here,
    // every one of them fed the same blocks in the same order as one thread
    // would be, so the readings are the same.
    LoudnessMeter loudness = meterFor(*file, dualMono, LoudnessMeter::Part::loudness);
    LoudnessMeter peaks = meterFor(*file, dualMono, LoudnessMeter::Part::peaks);
    BlockRing ring(format.channels, blockFrames, slots, 2);
    std::exception_ptr readFailure, peakFailure, failure;
    {
        std::jthread reader([&] { readInto(*file, ring, readFailure); });
        std::jthread peakFinder([&] { meterFrom(ring, 1, peaks, peakFailure); });
        StopUnlessMeasured guard{ring};

        // Compressed files may only estimate their length, so the loop runs to
        // the read that returns nothing, and the fraction is held at 1.
        const double total = double(std::max<std::int64_t>(format.frames, 1));
        std::int64_t done = 0;
        double lastReported = -1;
        try {
            for (BlockRing::Block block = ring.next(0); block.frames > 0; block = ring.next(0)) {
                if (stop.stop_requested())
                    throw CancellationError();
                loudness.process(block.channels, block.frames);
                ring.release(0);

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
    }  // both threads are joined here
    for (const std::exception_ptr& cause : {failure, readFailure, peakFailure})
        if (cause)
            std::rethrow_exception(cause);
    if (stop.stop_requested())
        throw CancellationError();
    if (progress)
        progress(1.0);
    LoudnessResult result = loudness.result();
    const LoudnessResult peaksResult = peaks.result();
    result.samplePeak = peaksResult.samplePeak;
    result.truePeak = peaksResult.truePeak;
    return {url, AudioTypes::formatText(*file), result};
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

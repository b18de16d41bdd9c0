#include "SonivetKit/AudioFileMeter.h"

#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/detail/LoudnessMeter.h"

#include "Platform/AudioFile/Error.h"

#include <algorithm>

namespace SonivetKit::AudioFileMeter {

namespace {

constexpr std::int64_t blockFrames = 65536;

LoudnessMeter meterFor(const AudioFile::Reader& file, bool dualMono)
{
    // Dual mono counts a lone channel twice, as if it played on both sides.
    if (dualMono && file.format().channels == 1)
        return LoudnessMeter(std::vector<double>{2.0}, file.format().sampleRate);
    return LoudnessMeter(AudioTypes::channelRoles(file), file.format().sampleRate);
}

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

    LoudnessMeter meter = meterFor(*file, dualMono);
    const auto channels = static_cast<size_t>(format.channels);
    std::vector<float> buffer(channels * blockFrames);
    std::vector<float*> planes(channels);
    for (size_t c = 0; c < channels; ++c)
        planes[c] = buffer.data() + c * blockFrames;

    // Compressed files may only estimate their length, so the loop runs to the
    // read that returns nothing, and the fraction is held at 1.
    const double total = double(std::max<std::int64_t>(format.frames, 1));
    std::int64_t done = 0;
    double lastReported = -1;
    for (;;) {
        if (stop.stop_requested())
            throw CancellationError();
        std::int64_t frames = 0;
        try {
            frames = file->read(planes.data(), blockFrames);
        } catch (const AudioFile::Error& error) {
            throw AudioFileError::unreadable("Reading stopped part way (" + std::string(error.what()) + ").");
        }
        if (frames == 0)
            break;
        meter.process(planes.data(), frames);

        done += frames;
        const double fraction = std::min(double(done) / total, 1.0);
        if (fraction - lastReported >= 0.02) {
            lastReported = fraction;
            if (progress)
                progress(fraction);
        }
    }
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

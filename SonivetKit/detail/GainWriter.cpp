#include "SonivetKit/detail/GainWriter.h"

#include "Platform/AudioFile/Reader.h"
#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/Fmt.h"
#include "SonivetKit/detail/LoudnessMeter.h"
#include "SonivetKit/detail/ReconstructedTruePeak.h"
#include "SonivetKit/detail/TriangularDither.h"
#include "SonivetKit/detail/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

namespace SonivetKit::GainWriter {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t blockFrames = 65536;
// A limited pass hands each block on in slices this long: the limiter's and
// the meter's working arrays then stay in the processor's cache.
constexpr std::int64_t sliceFrames = 4096;

AudioFileError alreadyExists(const fs::path& copy)
{
    return AudioFileError::unwritable(copy.filename().string() + " already exists; Sonivet never overwrites files.");
}

// Anything at the name counts, a dangling symbolic link included.
bool taken(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

AudioFileError copyError(const AudioFile::WriteError& error, const fs::path& copy)
{
    const std::string cause = error.what();
    switch (error.kind()) {
    case AudioFile::WriteError::Kind::nameTaken:
        return alreadyExists(copy);
    case AudioFile::WriteError::Kind::writeFailed:
        return AudioFileError::unwritable("Writing stopped part way (" + cause + ").");
    case AudioFile::WriteError::Kind::cannotCreate:
        break;
    }
    return AudioFileError::unwritable("Can't create " + copy.filename().string() + " (" + cause + ").");
}

AudioFileError outOfMemory()
{
    return AudioFileError::unwritable("Not enough memory to write the file.");
}

// The source being read and the new copy being written, block by block; the
// part that gain-only and limited copies share.
class CopyJob {
public:
    CopyJob(const fs::path& source, const fs::path& copy)
    {
        try {
            source_ = AudioFile::Reader::open(source);
        } catch (const AudioFile::Error& error) {
            throw AudioFileError::unreadable(std::string("Can't open the original (") + error.what() + ").");
        }
        const auto settings = outputSettings(*source_, copy);
        if (needsDither(settings))
            dither_.emplace(settings.bitDepth);
        try {
            copy_ = std::make_unique<AudioFile::Writer>(copy, settings);
        } catch (const AudioFile::WriteError& error) {
            throw copyError(error, copy);
        }
        try {
            samples_.resize(std::size_t(blockFrames) * std::size_t(channels()));
        } catch (const std::bad_alloc&) {
            throw outOfMemory();
        }
        for (int c = 0; c < channels(); ++c)
            block_.push_back(samples_.data() + std::size_t(c) * blockFrames);
    }

    const AudioFile::Reader& source() const { return *source_; }
    int channels() const { return source_->format().channels; }
    double sampleRate() const { return source_->format().sampleRate; }

    // The next block of the source, one array per channel, after a last look
    // at the stop token; 0 frames at the end of the source.
    std::int64_t read(const std::stop_token& stop)
    {
        if (stop.stop_requested())
            throw CancellationError();
        try {
            return source_->read(block_.data(), blockFrames);
        } catch (const AudioFile::Error& error) {
            throw AudioFileError::unreadable(std::string("Reading the original stopped part way (") + error.what() + ").");
        }
    }
    float* const* block() { return block_.data(); }

    // Reports the frames read so far as a fraction of the source's length.
    void advance(std::int64_t frames, const Progress& progress)
    {
        done_ += frames;
        if (progress)
            progress(std::min(double(done_) / double(std::max<std::int64_t>(source_->format().frames, 1)), 1.0));
    }

    // Dithers in place, channel by channel, when the copy needs it.
    void dither(float* const* channels, std::int64_t frames)
    {
        if (dither_)
            for (int c = 0; c < this->channels(); ++c)
                dither_->apply(channels[c], frames);
    }

    void write(const float* const* channels, std::int64_t frames)
    {
        try {
            copy_->write(channels, frames);
        } catch (const AudioFile::WriteError& error) {
            throw copyError(error, copy_->target());
        } catch (const std::bad_alloc&) {
            throw outOfMemory();  // the writer's interleaving buffer
        }
    }

    AudioFile::Writer& copy() { return *copy_; }
    // The finished copy, still without its name.
    std::unique_ptr<AudioFile::Writer> release() { return std::move(copy_); }

private:
    std::unique_ptr<AudioFile::Reader> source_;
    std::optional<TriangularDither> dither_;
    std::unique_ptr<AudioFile::Writer> copy_;
    std::vector<float> samples_;
    std::vector<float*> block_;
    std::int64_t done_ = 0;
};

void commit(AudioFile::Writer& copy)
{
    try {
        copy.commit();
    } catch (const AudioFile::WriteError& error) {
        throw copyError(error, copy.target());
    }
}

} // namespace

fs::path outputURL(const fs::path& source, const std::string& tag, const std::optional<fs::path>& folder)
{
    const fs::path place = folder ? *folder : source.parent_path();
    const std::string base = source.stem().string() + " (" + tag + ")";
    const std::string extension = AudioTypes::isAIFF(source) ? ".aif" : ".wav";
    fs::path candidate = place / (base + extension);
    for (int n = 2; taken(candidate); ++n)
        candidate = place / (base + " " + std::to_string(n) + extension);
    return candidate;
}

AudioFile::WriteFormat outputSettings(const AudioFile::Reader& source, const fs::path& copy)
{
    const auto& format = source.format();
    AudioFile::WriteFormat settings;
    settings.container = AudioTypes::isAIFF(copy) ? AudioFile::Container::aiff : AudioFile::Container::wav;
    settings.sampleRate = int(std::lround(format.sampleRate));
    settings.channels = format.channels;
    if (format.channels > 2)
        settings.channelPositions = format.channelPositions;
    if (format.codec != AudioFile::Codec::pcm)
        return settings;  // 24-bit integer

    int bits = format.bitDepth > 0 ? format.bitDepth : 24;
    settings.isFloat = format.isFloat && settings.container == AudioFile::Container::wav;
    if (settings.isFloat) {
        settings.bitDepth = bits > 32 ? 64 : 32;
    } else {
        // Odd depths go up to the next container size; AIFF holds at most 32-bit integers,
        // which is also where a 64-bit float source ends up.
        settings.bitDepth = bits <= 8 ? 8 : bits <= 16 ? 16 : bits <= 24 ? 24 : 32;
    }
    return settings;
}

bool needsDither(const AudioFile::WriteFormat& settings)
{
    return !settings.isFloat && settings.bitDepth <= 16;
}

void removePartial(AudioFile::Writer& copy)
{
    try {
        copy.discard();
    } catch (const std::system_error&) {
        // Nothing more can be done about a temporary file that will not go.
    }
}

void writeGain(const fs::path& source, const fs::path& copy, const Progress& progress, double gain,
               std::stop_token stop)
{
    if (taken(copy))
        throw alreadyExists(copy);
    CopyJob job(source, copy);
    try {
        const float linear = float(std::pow(10.0, gain / 20.0));
        while (std::int64_t frames = job.read(stop)) {
            for (int c = 0; c < job.channels(); ++c) {
                float* samples = job.block()[c];
                for (std::int64_t i = 0; i < frames; ++i)
                    samples[i] *= linear;
            }
            job.dither(job.block(), frames);
            job.write(job.block(), frames);
            job.advance(frames, progress);
        }
        commit(job.copy());
    } catch (...) {
        removePartial(job.copy());
        throw;
    }
}

PassResult limitedPass(const fs::path& source, const fs::path& copy, const Progress& progress, double gain,
                       double ceiling, std::stop_token stop)
{
    CopyJob job(source, copy);
    try {
        const int channels = job.channels();
        const TruePeakLimiter::Settings timing;
        TruePeakLimiter limiter(channels, job.sampleRate(), ceiling, timing.lookahead, timing.release);
        LoudnessMeter meter(AudioTypes::channelRoles(job.source()), job.sampleRate());
        ReconstructedTruePeak reconstructed(channels);
        const double linear = std::pow(10.0, gain / 20.0);

        // The limiter hands back at most one block plus its delay at a time.
        constexpr std::int64_t outputFrames = 2 * blockFrames;
        std::vector<std::vector<double>> input(channels);
        std::vector<float> output;
        std::vector<float*> outputChannels;
        try {
            for (auto& samples : input)
                samples.reserve(blockFrames);
            output.resize(std::size_t(outputFrames) * std::size_t(channels));
        } catch (const std::bad_alloc&) {
            throw outOfMemory();
        }
        for (int c = 0; c < channels; ++c)
            outputChannels.push_back(output.data() + std::size_t(c) * outputFrames);

        // The meter and the reconstruction hear exactly what goes into the file: dithered 32-bit floats.
        auto writeOut = [&](const std::vector<std::vector<double>>& limited) {
            const auto frames = std::int64_t(limited.front().size());
            for (std::int64_t start = 0; start < frames; start += outputFrames) {
                const auto count = std::min(outputFrames, frames - start);
                for (int c = 0; c < channels; ++c)
                    std::copy_n(limited[c].begin() + start, count, outputChannels[c]);
                job.dither(outputChannels.data(), count);
                meter.process(outputChannels.data(), count);
                reconstructed.process(outputChannels.data(), count);
                job.write(outputChannels.data(), count);
            }
        };

        while (std::int64_t frames = job.read(stop)) {
            for (std::int64_t start = 0; start < frames; start += sliceFrames) {
                const auto count = std::min(sliceFrames, frames - start);
                for (int c = 0; c < channels; ++c) {
                    const float* samples = job.block()[c] + start;
                    input[c].resize(std::size_t(count));
                    for (std::int64_t i = 0; i < count; ++i)
                        input[c][i] = double(samples[i]) * linear;
                }
                writeOut(limiter.process(input));
            }
            job.advance(frames, progress);
        }
        writeOut(limiter.flush());
        reconstructed.flush();
        return {meter.result(), 20 * std::log10(reconstructed.peak()), limiter.maxReduction(),
                limiter.limitedFraction(), job.release()};
    } catch (...) {
        removePartial(job.copy());
        throw;
    }
}

LimitReport writeLimited(const fs::path& source, bool louderCeiling, const fs::path& copy, const Progress& progress,
                         double gain, double target, double ceiling, std::stop_token stop)
{
    if (taken(copy))
        throw alreadyExists(copy);

    const Progress passProgress = progressClamp(progress);
    PassResult pass;
    const auto writePass = [&](double passGain, double limit) -> const PassResult& {
        // Each pass is a new file; the one before it goes first, and a failure
        // to remove it is the file system's own error.
        if (pass.copy)
            pass.copy->discard();
        pass = limitedPass(source, copy, passProgress, passGain, limit, stop);
        return pass;
    };
    const LimitReport report = searchLimited(louderCeiling, gain, target, ceiling, writePass);
    commit(*pass.copy);
    if (progress)
        progress(1.0);
    return report;
}

LimitReport searchLimited(bool louderCeiling, double gain, double target, double ceiling, const Pass& runPass)
{
    const double aim = louderCeiling ? target - 0.03 : target;
    const double firstLimit = ceiling - peakMargin;
    const double peakAccepted = ceiling - 0.05;
    double limit = firstLimit;
    std::vector<HistoryEntry> history;
    for (int n = 1;; ++n) {
        const PassResult& pass = runPass(gain, limit);
        const double loudness = pass.result.integrated.value_or(-std::numeric_limits<double>::infinity());
        // The copy must read under the ceiling on our meter, which the user
        // sees, and as a converter reconstructs it, which is what plays: the
        // meter's 32 taps miss peaks made of content near the Nyquist frequency.
        const double peak = std::max(pass.result.truePeak.value_or(-std::numeric_limits<double>::infinity()),
                                     pass.reconstructedPeak);
        const bool peakRight = peak <= peakAccepted;
        bool loudnessRight;
        bool finished;
        if (!(std::abs(loudness - aim) <= 0.1)) {
            loudnessRight = false;
            finished = n == 6;
        } else if (louderCeiling) {
            // A copy that shows as louder than the target would fall under the lower ceiling.
            loudnessRight = Fmt::roundTenth(loudness) <= target;
            finished = n == 6 || (loudnessRight && peakRight);
        } else {
            loudnessRight = true;
            finished = n == 6 || peakRight;
        }
        if (finished || !std::isfinite(loudness))
            return LimitReport{gain, pass.maxReduction, pass.limitedFraction, n};

        if (!peakRight)
            limit -= peak - firstLimit + 0.02;
        if (!loudnessRight) {
            history.push_back({gain, loudness});
            gain = nextGain(history, aim);
        }
    }
}

double nextGain(const std::vector<HistoryEntry>& history, double aim)
{
    if (history.empty())
        return 0;

    // The closest pass on either side of the aim; the earliest wins a tie.
    const HistoryEntry* below = nullptr;
    const HistoryEntry* above = nullptr;
    for (const auto& entry : history) {
        if (entry.loudness < aim && (!below || entry.loudness > below->loudness))
            below = &entry;
        if (entry.loudness > aim && (!above || entry.loudness < above->loudness))
            above = &entry;
    }
    if (below && above && above->loudness - below->loudness > 1e-6)
        return below->gain
             + (above->gain - below->gain) * (aim - below->loudness) / (above->loudness - below->loudness);

    // Limiting takes back part of any gain, so loudness grows by at most 1 LU
    // per dB; a flatter measured slope is trusted down to 0.2.
    const auto& last = history.back();
    double slope = 1;
    if (history.size() >= 2) {
        const auto& previous = history[history.size() - 2];
        if (std::abs(last.gain - previous.gain) > 0.01) {
            double measured = (last.loudness - previous.loudness) / (last.gain - previous.gain);
            if (measured < 1)
                slope = std::max(measured, 0.2);
        }
    }
    return last.gain + std::clamp((aim - last.loudness) / slope, -6.0, 6.0);
}

Progress progressClamp(const Progress& progress)
{
    return [progress](double fraction) {
        if (progress)
            progress(std::min(fraction, 0.99));
    };
}

} // namespace SonivetKit::GainWriter

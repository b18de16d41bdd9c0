/*
 * Turns the newest samples of the ring into acquisitions, averaged spectra, peak labels and
 * spectrogram columns, at the pace its callers pull. A tick goes through pull, which acquires and,
 * when due, calls updateSpectrum; only after that can a spectrogram column follow. Each gate
 * compares the caller's time with a stored step time, so all callers must use the same clock. A
 * change of source discards the results of the old ring but keeps the analyzers and the step
 * times.
 */
#include "Vantro/Audio/ScopeEngine.h"

#include <algorithm>
#include <chrono>

using namespace ScopeKit;

namespace Vantro {

namespace {

constexpr int scopeChannels = 2;
// Seconds of audio the ring holds.
constexpr double ringSeconds = 12;
constexpr double acquisitionInterval = 0.004;
constexpr double spectrogramInterval = 1.0 / 30;
// Columns of spectrogram history and the frequency rows of each.
constexpr int spectrogramHistory = 360;
constexpr int spectrogramRows = 256;
constexpr int distortionSize = 16384;
// Spectra larger than this start once the ring holds this many frames, the
// analyzer padding the older samples, so a long transform shows something early.
constexpr std::int64_t spectrumStartFrames = 2048;

// A longer window changes less from one update to the next: 32768 points are recomputed at most 20
// times a second, 16384 points at most 45 times.
double spectrumInterval(int size)
{
    return size > 16384 ? 0.05 : 1.0 / 45;
}

// Bins between labelled peaks: about a main lobe, so a tone's skirt is not labelled again.
int peakSeparation(WindowFunction window)
{
    switch (window) {
    case WindowFunction::hann: return 4;
    case WindowFunction::blackmanHarris: return 8;
    case WindowFunction::flatTop: return 10;
    case WindowFunction::rectangular: return 3;
    }
    return 4;
}

} // namespace

// At 48 kHz this first ring holds 576,000 frames per channel; reset replaces it with the source's
// own.
ScopeEngine::ScopeEngine(double sampleRate)
    : acquirer(TriggerSettings(), sampleRate, Timebase())
    , ring_(std::make_shared<SampleRing>(scopeChannels, std::int64_t(ringSeconds * sampleRate)))
    , sampleRate_(sampleRate)
    , averagers_(scopeChannels)
    , peaks_(scopeChannels)
    , spectrogram_(spectrogramHistory, spectrogramRows)
{
}

SpectrumAnalyzer* ScopeEngine::distortionAnalyzer() const
{
    // The flag records the attempt, not its success: after a failed build the pointer stays null
    // and later calls return it without trying again.
    if (!distortionAnalyzerBuilt_) {
        distortionAnalyzer_ = SpectrumAnalyzer::initialize(distortionSize, WindowFunction::blackmanHarris);
        distortionAnalyzerBuilt_ = true;
    }
    return distortionAnalyzer_.get();
}

double ScopeEngine::now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ScopeEngine::reset(std::shared_ptr<SampleRing> ring, double sampleRate)
{
    ring_ = std::move(ring);
    sampleRate_ = sampleRate;
    acquirer.setSampleRate(sampleRate);
    acquirer.reset();
    restartAveraging();
    spectra_.clear();
    peakHold_.clear();
    peaks_.assign(scopeChannels, {});
}

void ScopeEngine::restartAveraging()
{
    averagers_.assign(scopeChannels, SpectrumAverager());
    spectrogram_.clear();
}

void ScopeEngine::tick(const SpectrumSettings& settings, const SpectrogramAxis& axis, double now)
{
    if (!pull(&settings, now))
        return;
    // pull also returns true when updateSpectrum gave up early, for want of an analyzer or of
    // samples. After a reset spectra_ is then still empty, and the size test keeps the index below
    // in range.
    if (now - lastSpectrogramRow <= spectrogramInterval || size_t(spectrogramChannel_) >= spectra_.size())
        return;
    lastSpectrogramRow = now;
    spectrogram_.push(spectra_[size_t(spectrogramChannel_)], axis.logarithmic, sampleRate_, axis.low, axis.high);
}

bool ScopeEngine::pull(const SpectrumSettings* spectrum, double now)
{
    if (now - lastTick <= acquisitionInterval)
        return false;
    lastTick = now;
    acquirer.acquire(*ring_);

    if (!spectrum || now - lastSpectrum <= spectrumInterval(spectrum->size))
        return false;
    // Stamped before the work, so an update that gives up early also waits a full interval before
    // the next try.
    lastSpectrum = now;
    updateSpectrum(*spectrum);
    return true;
}

void ScopeEngine::updateSpectrum(const SpectrumSettings& settings)
{
    const bool analyzerFits = analyzer_ && analyzer_->size() == settings.size && analyzer_->window() == settings.window;
    if (!analyzerFits || settings != spectrumSettings_) {
        // A change of only the peak labels or the floor keeps the averages. A new size or window,
        // another averaging count or a switch of peak hold starts them over, as the levels
        // gathered so far belong to the old settings.
        const bool averagingContinues = analyzerFits && settings.averages == spectrumSettings_.averages
                                     && settings.peakHold == spectrumSettings_.peakHold;
        if (!averagingContinues)
            averagers_.assign(scopeChannels, SpectrumAverager());
        if (!analyzerFits)
            analyzer_ = SpectrumAnalyzer::initialize(settings.size, settings.window);
        spectrumSettings_ = settings;
    }
    if (!analyzer_)
        return;

    const int size = settings.size;
    // A size of 1024 waits for 1024 frames, a size of 32768 for only 2048. Until then the earlier
    // results stay as they are.
    if (ring_->total() < std::min<std::int64_t>(size, spectrumStartFrames))
        return;

    // The previous update's arrays are refilled, not reallocated.
    spectra_.resize(scopeChannels);
    peakHold_.resize(scopeChannels);
    for (int c = 0; c < scopeChannels; ++c) {
        SpectrumAverager& averager = averagers_[size_t(c)];
        averager.add(analyzer_->magnitudesView(ring_->latest(c, size)), settings.averages);
        // After the swap averager.levels holds the array of the previous update, so the current
        // spectrum must be read from spectra_. The peak levels below are copied instead, which
        // leaves the averager its own.
        spectra_[size_t(c)].swap(averager.levels);
        if (settings.peakHold)
            peakHold_[size_t(c)] = averager.peakLevels;
        else
            peakHold_[size_t(c)].clear();
        peaks_[size_t(c)] =
            PeakFinder::labels(spectra_[size_t(c)], size, settings.peakLabels, peakSeparation(settings.window),
                               settings.window, sampleRate_, settings.floorDB);
    }
}

} // namespace Vantro

#pragma once

#include "ScopeKit/Acquirer.h"
#include "ScopeKit/PeakFinder.h"
#include "ScopeKit/SampleRing.h"
#include "ScopeKit/ScopeSettings.h"
#include "ScopeKit/SpectrogramBuffer.h"
#include "ScopeKit/SpectrumAnalyzer.h"
#include "ScopeKit/SpectrumAverager.h"

#include <memory>
#include <vector>

namespace Vantro {

// The frequency axis of the spectrogram's rows.
struct SpectrogramAxis {
    bool logarithmic = true;
    double low = 20;   // Hz
    double high = 24000; // Hz
};

// Sits between the sample ring of the current source and the displays: the
// acquirer, the averaged spectra with peak hold and peak labels, the
// spectrogram history and the analyzer of the distortion measurement. It has
// no clock or thread of its own: the displays and the status tick pull it, and
// each pull runs only the steps whose minimum interval has passed. Main thread only.
class ScopeEngine final {
public:
    explicit ScopeEngine(double sampleRate);

    // Seconds on the clock every caller passes as `now`. It is monotonic: only
    // differences matter, and a wall clock set back an hour would hold every
    // gate shut, freezing acquisition and spectra for that hour.
    static double now();

    // Switches to a new source: its ring and rate. Averaging, peak hold, peaks
    // and the spectrogram start over and the acquirer forgets every trigger;
    // the analyzers, their settings and the step times stay.
    void reset(std::shared_ptr<ScopeKit::SampleRing> ring, double sampleRate);

    // Empty averagers and an empty spectrogram: averaging starts over, the
    // spectra shown stay until the next update.
    void restartAveraging();

    // One pull: acquires after more than 4 ms, then recomputes the spectrum
    // after more than 1/45 s (0.05 s above 16384 points), then adds a
    // spectrogram column after more than 1/30 s; a step not due ends the pull.
    void tick(const ScopeKit::SpectrumSettings& settings, const SpectrogramAxis& axis, double now);

    // A scope or spectrum display's pull: the first two steps of a tick, the
    // spectrum step only when settings are given. True when the spectrum was
    // recomputed.
    bool pull(const ScopeKit::SpectrumSettings* spectrum, double now);

    // Brings the analyzer and averagers in line with the settings and recomputes
    // spectra, peak hold and peaks from the newest samples.
    void updateSpectrum(const ScopeKit::SpectrumSettings& settings);

    // The ring the current source writes; shared with that source's writer.
    const std::shared_ptr<ScopeKit::SampleRing>& ring() const { return ring_; }
    double sampleRate() const { return sampleRate_; }
    const ScopeKit::SpectrumAnalyzer* analyzer() const { return analyzer_.get(); }
    const std::vector<ScopeKit::SpectrumAverager>& averagers() const { return averagers_; }
    // Per channel: the averaged spectrum in dB (empty before the first update
    // after a reset), the peak-held one (an empty list while peak hold is off),
    // and the labelled peaks.
    const std::vector<std::vector<float>>& spectra() const { return spectra_; }
    const std::vector<std::vector<float>>& peakHold() const { return peakHold_; }
    const std::vector<std::vector<ScopeKit::SpectralPeak>>& peaks() const { return peaks_; }
    // What the analyzer and averagers were last built for.
    const ScopeKit::SpectrumSettings& spectrumSettings() const { return spectrumSettings_; }
    const ScopeKit::SpectrogramBuffer& spectrogram() const { return spectrogram_; }
    // The channel whose averaged spectrum feeds the spectrogram: always channel 1.
    int spectrogramChannel() const { return spectrogramChannel_; }
    // The status tick's distortion measurement; none only when it could not be
    // built. Built on first use, so that a launch into Files plans no transform.
    ScopeKit::SpectrumAnalyzer* distortionAnalyzer() const;

    // The model copies the setup's timebase and trigger into it; the displays
    // and the status tick run acquisitions on it themselves.
    ScopeKit::Acquirer acquirer;
    // When the last acquisition, spectrum update and spectrogram column ran, in
    // seconds of now(). The displays and the status tick keep the same gates
    // and write these too.
    double lastTick = 0;
    double lastSpectrum = 0;
    double lastSpectrogramRow = 0;

private:
    std::shared_ptr<ScopeKit::SampleRing> ring_;
    double sampleRate_;
    std::unique_ptr<ScopeKit::SpectrumAnalyzer> analyzer_;
    std::vector<ScopeKit::SpectrumAverager> averagers_;
    std::vector<std::vector<float>> spectra_;
    std::vector<std::vector<float>> peakHold_;
    std::vector<std::vector<ScopeKit::SpectralPeak>> peaks_;
    ScopeKit::SpectrumSettings spectrumSettings_;
    ScopeKit::SpectrogramBuffer spectrogram_;
    int spectrogramChannel_ = 0;
    mutable std::unique_ptr<ScopeKit::SpectrumAnalyzer> distortionAnalyzer_;
    mutable bool distortionAnalyzerBuilt_ = false;
};

} // namespace Vantro

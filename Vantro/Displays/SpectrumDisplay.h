#pragma once

#include "Vantro/Displays/DisplayTimeline.h"

#include "ScopeKit/PeakFinder.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace Vantro {

class AppModel;

// Live's spectrum analyzer view. While the instrument runs it redraws up to 45
// times a second and pulls the scope engine as it draws (an acquisition, and a
// new spectrum at the engine's cadence), unless the scope shown above it does
// the pulling, on whose ticks it then redraws; stopped, it shows the last
// spectra and follows setting changes.
class SpectrumDisplay : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumDisplay(AppModel& model, QWidget* parent = nullptr);

    AppModel& model() const { return model_; }
    DisplayTimeline& timeline() { return timeline_; }
    // Whether the engine holds spectra newer than those last drawn.
    bool hasNewSpectra() const;

    // What assistive technologies read: the first three peaks of each channel
    // that has some, whether it is shown or not.
    static QString peakSummary(const std::vector<std::vector<ScopeKit::SpectralPeak>>& peaks);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    DisplayTimeline timeline_;
    // When the spectra last drawn were computed, in the engine's clock.
    double drawnSpectra_ = -1;
};

} // namespace Vantro

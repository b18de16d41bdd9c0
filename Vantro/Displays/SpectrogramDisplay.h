#pragma once

#include "Vantro/Displays/DisplayTimeline.h"

#include <QWidget>

namespace Vantro {

class AppModel;

// The recent history of channel 1's spectrum as a picture, newest on the right.
// While the instrument runs it redraws 30 times a second and each redraw pulls
// the scope engine: an acquisition, a spectrum and a new column when due.
class SpectrogramDisplay : public QWidget {
    Q_OBJECT
public:
    explicit SpectrogramDisplay(AppModel& model, QWidget* parent = nullptr);

    const DisplayTimeline& timeline() const { return timeline_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    DisplayTimeline timeline_;
};

} // namespace Vantro

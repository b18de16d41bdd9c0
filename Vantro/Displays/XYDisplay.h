#pragma once

#include <QString>
#include <QWidget>

namespace Vantro {

class AppModel;

// The XY (Lissajous) view of Live mode: channel 2 against channel 1 in the
// scope's scales and positions. While the instrument runs it redraws up to 60
// times a second and pulls acquisitions from the scope engine as it draws.
class XYDisplay : public QWidget {
    Q_OBJECT
public:
    explicit XYDisplay(AppModel& model, QWidget* parent = nullptr);

    // What assistive technologies read: the measured phase between the
    // channels, or the display summary while there is none.
    QString accessibleValue() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
};

} // namespace Vantro

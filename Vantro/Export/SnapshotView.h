#pragma once

#include <QImage>
#include <QSizeF>

class QPainter;

namespace Vantro {

class AppModel;

// The picture of the current display mode at a given size, on the display
// background, for the image export. The scope-and-spectrum mode gives the
// scope alone, the spectrogram mode the spectrum.
class SnapshotView {
public:
    SnapshotView(const AppModel& model, QSizeF size) : model_(model), size_(size) {}

    void paint(QPainter& painter) const;
    // The picture at that device pixel ratio; a null image when it cannot be made.
    QImage render(double ratio) const;

private:
    const AppModel& model_;
    QSizeF size_;
};

} // namespace Vantro

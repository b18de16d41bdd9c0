/*
 * Draws the model's current display mode with the drawing functions of the displays, reading the
 * engine's frame and results at the moment of the call. render sizes an image for a pixel ratio
 * and lets paint fill it.
 */
#include "Vantro/Export/SnapshotView.h"

#include "Vantro/Bode/BodeChart.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/ScopeDrawing.h"
#include "Vantro/Displays/SpectrumDrawing.h"
#include "Vantro/Displays/XYDrawing.h"
#include "Vantro/Model/AppModel.h"

#include <QPainter>

#include <cmath>

namespace Vantro {

void SnapshotView::paint(QPainter& painter) const
{
    painter.fillRect(QRectF(QPointF(), size_), DisplayPalette::background());
    const auto& engine = model_.engine();
    const auto& frame = engine.acquirer.frame();
    using ScopeKit::DisplayMode;
    switch (model_.setup().display) {
    case DisplayMode::scope:
    case DisplayMode::scopeAndSpectrum:
        drawScope(painter, ScopeState(model_), frame, size_);
        break;
    case DisplayMode::spectrum:
    case DisplayMode::spectrogram:
        drawSpectrum(painter, SpectrumState(model_), engine.spectra(), engine.peakHold(), engine.peaks(), size_);
        break;
    case DisplayMode::xy:
        drawXY(painter, ScopeState(model_), frame, size_);
        break;
    case DisplayMode::bode:
        drawBodeChart(painter, model_.bodePoints(), model_.setup().bode, size_.width(), size_.height(),
                      engine.sampleRate());
        break;
    }
}

QImage SnapshotView::render(double ratio) const
{
    // Pixels are the size times the ratio, rounded: a width of 300.4 at ratio 2 is 600.8, so 601.
    QImage image(std::lround(size_.width() * ratio), std::lround(size_.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, on which a painter could not begin.
    if (image.isNull())
        return image;
    // Set before the painter opens, so that paint lays out in the units of size_ and not in
    // pixels.
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace Vantro

#include "Vantro/Displays/ReferenceLayer.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/Raster/SpanRaster.h"
#include "Vantro/Displays/ScopeDrawing.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace Vantro {

namespace {

void paintDirectly(QPainter& painter, const ScopeState& state, QSize size)
{
    painter.fillRect(QRect(QPoint(), size), DisplayPalette::background());
    drawScopeBelow(painter, state, size);
}

} // namespace

void ReferenceLayer::paint(QPainter& painter, const ScopeState& state, QSize size)
{
    const auto target = SpanRaster::target(painter);
    // Copied pixels match drawn ones only on whole device pixels; without
    // references the layer is a fill and a grid, cheaper drawn than copied.
    if (state.references.empty() || !target || target->offset.x() != std::floor(target->offset.x())
        || target->offset.y() != std::floor(target->offset.y())) {
        key_.reset();
        image_ = QImage();
        paintDirectly(painter, state, size);
        return;
    }

    Key key{size,
            target->scale,
            target->image->format(),
            state.timebase,
            state.channels,
            state.trigger.position,
            state.calibrations,
            state.references};
    if (key != key_) {
        const QSize pixels(int(std::ceil(size.width() * target->scale)), int(std::ceil(size.height() * target->scale)));
        image_ = QImage(pixels, key.format);
        image_.setDevicePixelRatio(target->scale);
        QPainter layer(&image_);
        paintDirectly(layer, state, size);
        key_ = std::move(key);
    }

    // Row by row into the part of the painter's image this paint may touch.
    const QPoint at(int(target->offset.x()), int(target->offset.y()));
    const QRect area = target->clip & QRect(at, image_.size());
    if (area.isEmpty())
        return;
    const qsizetype rowBytes = qsizetype(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(target->bits + y * target->stride + qsizetype(area.left()) * 4,
                    image_.constScanLine(y - at.y()) + qsizetype(area.left() - at.x()) * 4, std::size_t(rowBytes));
}

} // namespace Vantro

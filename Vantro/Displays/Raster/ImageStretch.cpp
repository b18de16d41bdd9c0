#include "Vantro/Displays/Raster/ImageStretch.h"

#include "Vantro/Displays/Raster/SpanRaster.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vantro {

namespace {

// Where the centre of pixel `first` falls among the cells, in 16.16 fixed
// point, for a rectangle from `edge` on, as the raster engine places it.
std::uint32_t firstCell(int first, double edge, double cellsPerPixel)
{
    return std::uint32_t(int(std::ceil((first + 0.5 - edge) * cellsPerPixel * 65536)) - 1);
}

} // namespace

void drawStretched(QPainter& painter, const QRectF& rect, const QImage& image)
{
    const auto target = SpanRaster::target(painter);
    if (!target || target->opacity != 1 || image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull() ||
        painter.testRenderHint(QPainter::Antialiasing) || painter.testRenderHint(QPainter::SmoothPixmapTransform) ||
        !(rect.width() > 0 && rect.height() > 0)) {
        painter.drawImage(rect, image);
        return;
    }
    // The rectangle in device pixels; past the engine's precision, the engine draws.
    const QRectF device(rect.topLeft() * target->scale + target->offset, rect.size() * target->scale);
    if (device.width() > 0x7fff || device.height() > 0x7fff || !(device.width() > 0 && device.height() > 0)) {
        painter.drawImage(rect, image);
        return;
    }
    const double sx = image.width() / device.width(), sy = image.height() / device.height();
    const auto ix = std::uint32_t(int(0x10000 * sx)), iy = std::uint32_t(int(0x10000 * sy));
    const QRect area = device.toRect() & target->clip;
    if (area.isEmpty())
        return;
    int w = area.width(), h = area.height();
    const std::uint32_t basex = firstCell(area.left(), device.left(), sx);
    std::uint32_t srcy = firstCell(area.top(), device.top(), sy);
    // Rounding may reach one cell past the image at the far end: that pixel is left out.
    if (int((srcy + iy * std::uint32_t(h - 1)) >> 16) >= image.height())
        --h;
    if (int((basex + ix * std::uint32_t(w - 1)) >> 16) >= image.width())
        --w;

    const std::uint32_t* previous = nullptr;
    int previousRow = -1;
    for (int y = area.top(); y < area.top() + h; ++y, srcy += iy) {
        auto* out = reinterpret_cast<std::uint32_t*>(target->bits + y * target->stride) + area.left();
        const int row = int(srcy >> 16);
        if (row == previousRow) {
            std::memcpy(out, previous, std::size_t(w) * sizeof(std::uint32_t));
        } else {
            const auto* cells = reinterpret_cast<const std::uint32_t*>(image.constScanLine(row));
            std::uint32_t srcx = basex;
            for (int x = 0; x < w; ++x, srcx += ix)
                out[x] = cells[srcx >> 16];
        }
        previous = out;
        previousRow = row;
    }
}

} // namespace Vantro

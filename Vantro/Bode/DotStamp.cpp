#include "Vantro/Bode/DotStamp.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace Vantro {

DotStamp::DotStamp(const QPainter& painter, const QColor& colour, double diameter)
    : colour_(colour), diameter_(diameter)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !painter.device())
        return;
    // The world transform and the device's pixel ratio, without the offset of
    // a widget inside its window, which stays applied after resetTransform.
    ratio_ = painter.device()->devicePixelRatio();
    toDevice_ = painter.worldTransform() * QTransform::fromScale(ratio_, ratio_);
    const double scale = toDevice_.m11();
    if (toDevice_.type() > QTransform::TxScale || scale != toDevice_.m22() || !(scale > 0))
        return;
    const double size = diameter * scale;
    // One pixel of room on each side for the antialiased edge and the placement.
    const int pixels = int(std::ceil(size)) + 2;
    for (int py = 0; py < phases; ++py)
        for (int px = 0; px < phases; ++px) {
            QImage stamp(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            stamp.fill(Qt::transparent);
            QPainter dot(&stamp);
            dot.setRenderHint(QPainter::Antialiasing);
            dot.setPen(Qt::NoPen);
            dot.setBrush(colour);
            dot.drawEllipse(QRectF(1 + double(px) / phases, 1 + double(py) / phases, size, size));
            dot.end();
            stamp.setDevicePixelRatio(ratio_);
            stamps_.push_back(std::move(stamp));
        }
}

void DotStamp::draw(QPainter& painter, std::span<const QPointF> centres) const
{
    const double r = diameter_ / 2;
    painter.save();
    if (stamps_.empty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        for (const QPointF& c : centres)
            if (std::isfinite(c.x()) && std::isfinite(c.y()))
                painter.drawEllipse(QRectF(c.x() - r, c.y() - r, diameter_, diameter_));
        painter.restore();
        return;
    }
    // Placed in device pixels; what is left of the transform is the device's own pixel ratio.
    painter.resetTransform();
    const double scale = toDevice_.m11();
    const auto place = [](double edge, int& phase) {
        const double quarters = std::round(edge * phases);
        phase = int(quarters - std::floor(quarters / phases) * phases);
        return std::floor(quarters / phases) - 1;
    };
    for (const QPointF& c : centres) {
        const QPointF d = toDevice_.map(c);
        if (!std::isfinite(d.x()) || !std::isfinite(d.y()) || std::abs(d.x()) > 1e7 || std::abs(d.y()) > 1e7)
            continue;
        int px = 0, py = 0;
        const double x = place(d.x() - r * scale, px), y = place(d.y() - r * scale, py);
        painter.drawImage(QPointF(x / ratio_, y / ratio_), stamps_[std::size_t(py * phases + px)]);
    }
    painter.restore();
}

} // namespace Vantro

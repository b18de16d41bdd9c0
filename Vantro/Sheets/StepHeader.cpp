/*
 * Draws progress through a fixed number of steps from one 0-based index, which setStep changes.
 * The same text() string is painted and set as the accessible name, so both count from 1.
 */
#include "Vantro/Sheets/StepHeader.h"

#include "Platform/Desktop/TextStyle.h"
#include "Platform/Desktop/Tint.h"

#include <QPainter>

namespace Vantro {

namespace {

constexpr QSizeF capsule{34, 5};
constexpr int capsuleSpacing = 6;

} // namespace

StepHeader::StepHeader(int steps, QWidget* parent) : QWidget(parent), steps_(steps)
{
    setFont(Desktop::textFont(Desktop::TextStyle::caption, font()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void StepHeader::setStep(int step)
{
    if (step == step_)
        return;
    step_ = step;
    setAccessibleName(text());
    update();
}

QString StepHeader::text() const
{
    return tr("Step %1 of %2").arg(step_ + 1).arg(steps_);
}

QSize StepHeader::sizeHint() const
{
    // The spacing after the last capsule is counted too, keeping it off the text: 3 steps take 3 *
    // (34 + 6) = 120 pixels.
    const int capsules = int(steps_ * (capsule.width() + capsuleSpacing));
    return {capsules + fontMetrics().horizontalAdvance(text()), std::max(fontMetrics().height(), int(capsule.height()))};
}

void StepHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor faint = Desktop::secondaryTint()(palette());
    // Scales the tint's own alpha, so a tint that is already translucent gets fainter still.
    faint.setAlphaF(faint.alphaF() * 0.3f);
    for (int i = 0; i < steps_; ++i) {
        const QRectF bar(QPointF(i * (capsule.width() + capsuleSpacing), (height() - capsule.height()) / 2), capsule);
        // The shown step counts as filled, so step 0 lights the first capsule.
        painter.setBrush(i <= step_ ? palette().color(QPalette::Highlight) : faint);
        painter.drawRoundedRect(bar, capsule.height() / 2, capsule.height() / 2);
    }
    painter.setPen(Desktop::secondaryTint()(palette()));
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, text());
}

} // namespace Vantro

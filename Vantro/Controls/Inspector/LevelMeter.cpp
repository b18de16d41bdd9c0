#include "Vantro/Controls/Inspector/LevelMeter.h"

#include "Vantro/Components/Capsule.h"
#include "Vantro/Components/DisplayAccessible.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Displays/DisplayPalette.h"

#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Vantro {

namespace {

constexpr double spacing = 6;
constexpr double barHeight = 6;
constexpr double textWidth = 78;
constexpr double minimumBarWidth = 24;
constexpr double preferredBarWidth = 120;
constexpr double emptyLevel = -60; // dBFS; the bar is full at 0

// The share of the bar a level fills. A level that is not a number fills none:
// its width in pixels would be undefined.
double fillFraction(double dBFS)
{
    const double fraction = (dBFS - emptyLevel) / -emptyLevel;
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

QFont levelFont(const QFont& base)
{
    return Desktop::textFont(Desktop::TextStyle::caption, base);
}

// The CLIP mark, a filled capsule with white symbol and text on red, with its
// right end at `right`, centred on `middle`; returns its left end.
double paintClipMark(QPainter& painter, const QFont& font, double right, double middle)
{
    const QSizeF size = Capsule::size(font, LevelMeter::tr("CLIP"), true);
    const QRectF box(QPointF(right - size.width(), middle - size.height() / 2), size);
    Capsule::paint(painter, box, font, Desktop::Symbol::exclamationmarkTriangleFill, LevelMeter::tr("CLIP"),
                   Theme::clipRed(), Qt::white);
    return box.left();
}

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    auto* meter = qobject_cast<LevelMeter*>(object);
    if (!meter)
        return nullptr;
    // The bar's own scale for its number: a silent input reads as the empty bar.
    return new DisplayAccessible(meter, {QAccessible::ProgressBar, LevelMeter::tr("Input peak level"),
                                         [meter] { return meter->accessibleValue(); }, {}, false, [meter] {
                                             return DisplayAccessible::Numbers{
                                                 emptyLevel + fillFraction(meter->level()) * -emptyLevel, emptyLevel,
                                                 0, 0};
                                         }});
}

} // namespace

LevelMeter::LevelMeter(Desktop::Tint tint, QWidget* parent) : QWidget(parent), tint_(std::move(tint))
{
    // Installed once per process; it answers for every meter.
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(factoryInstalled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LevelMeter::setLevel(double dBFS)
{
    if (dBFS == level_ || (std::isnan(dBFS) && std::isnan(level_)))
        return;
    level_ = dBFS;
    update();
}

void LevelMeter::setClipping(bool clipping)
{
    if (clipping == clipping_)
        return;
    clipping_ = clipping;
    update();
}

void LevelMeter::setTint(Desktop::Tint tint)
{
    tint_ = std::move(tint);
    update();
}

QString LevelMeter::levelText() const
{
    return QString::fromStdString(ScopeKit::Format::oneDecimal(level_, "dBFS"));
}

QString LevelMeter::accessibleValue() const
{
    return clipping_ ? tr("%1, clipping").arg(levelText()) : levelText();
}

QSize LevelMeter::minimumSizeHint() const
{
    // The CLIP mark's room is always kept, so a clip never changes the height.
    const QSizeF chip = Capsule::size(Capsule::font(font()), tr("CLIP"), true);
    const double height = std::max({barHeight, QFontMetricsF(levelFont(font())).height(), chip.height()});
    const double width = minimumBarWidth + spacing + textWidth + spacing + chip.width();
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize LevelMeter::sizeHint() const
{
    return minimumSizeHint() + QSize(int(preferredBarWidth - minimumBarWidth), 0);
}

void LevelMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const double middle = height() / 2.0;

    // From the right: the CLIP mark while clipping, then the level text; the bar takes the rest.
    double right = width();
    if (clipping_)
        right = paintClipMark(painter, Capsule::font(font()), right, middle) - spacing;

    painter.setFont(levelFont(font()));
    painter.setPen(colors.color(QPalette::WindowText));
    const QRectF text(right - textWidth, 0, textWidth, height());
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, levelText());

    // The track ends on a whole pixel, so its end stays crisp whatever the texts' widths.
    const double barWidth = std::max(0.0, std::floor(text.left() - spacing));
    const double radius = barHeight / 2;
    const QRectF track(0, middle - radius, barWidth, barHeight);
    painter.setPen(Qt::NoPen);
    // The platform's faintest fill: the text colour barely over the background.
    painter.setBrush(DisplayPalette::faded(colors.color(QPalette::WindowText), 0.12));
    painter.drawRoundedRect(track, radius, radius);
    const double filled = barWidth * fillFraction(level_);
    if (filled > 0) {
        const QRectF bar(0, track.top(), filled, barHeight);
        const double corner = std::min(filled, barHeight) / 2;
        painter.setBrush(clipping_ ? Theme::red().in(colors) : tint_(colors));
        painter.drawRoundedRect(bar, corner, corner);
    }
}

} // namespace Vantro

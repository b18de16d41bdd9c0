#include "Vantro/Components/Chip.h"

#include "Platform/Desktop/TextStyle.h"

#include <QPainter>

namespace Vantro {

namespace {

constexpr int sideMargin = 8;
constexpr int topMargin = 3;
constexpr int symbolSpacing = 4;

} // namespace

Chip::Chip(const QString& text, std::optional<Desktop::Symbol> symbol, Desktop::Tint tint, bool filled, QWidget* parent)
    : QLabel(parent), symbol_(symbol), tint_(std::move(tint)), filled_(filled)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    QFont caption = Desktop::textFont(Desktop::TextStyle::caption, font());
    caption.setWeight(QFont::DemiBold);
    setFont(caption);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
    placeText();
}

void Chip::setSymbol(std::optional<Desktop::Symbol> symbol)
{
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    placeText();
    update();
}

void Chip::setTint(Desktop::Tint tint)
{
    tint_ = std::move(tint);
    update();
}

void Chip::setFilled(bool filled)
{
    if (filled == filled_)
        return;
    filled_ = filled;
    update();
}

int Chip::symbolSide() const
{
    return fontMetrics().ascent();
}

// The symbol sits in the left margin, so the label's own size hint holds both.
void Chip::placeText()
{
    const int left = sideMargin + (symbol_ ? symbolSide() + symbolSpacing : 0);
    setContentsMargins(left, topMargin, sideMargin, topMargin);
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = tint_(palette());
    QColor fill = color;
    if (!filled_)
        fill.setAlphaF(0.13f);
    const QColor ink = filled_ ? QColor(Qt::white) : color;

    const QRectF capsule = rect();
    const double radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, radius, radius);

    if (symbol_) {
        const int side = symbolSide();
        const QRectF square(sideMargin, (height() - side) / 2.0, side, side);
        Desktop::paintSymbol(painter, square, *symbol_, ink);
    }
    painter.setPen(ink);
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
}

} // namespace Vantro

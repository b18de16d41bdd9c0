/*
 * Uses QLabel for the text and the size hint, but paints the whole chip through Capsule. The
 * contents margins keep room for the symbol, so they are set anew when it changes. Tint and
 * filling alter colours only and need just a repaint.
 */
#include "Vantro/Components/Chip.h"

#include "Vantro/Components/Capsule.h"

#include <QPainter>

namespace Vantro {

Chip::Chip(const QString& text, std::optional<Desktop::Symbol> symbol, Desktop::Tint tint, bool filled, QWidget* parent)
    : QLabel(parent), symbol_(symbol), tint_(std::move(tint)), filled_(filled)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Comes before placeText(), which measures the symbol by this font.
    setFont(Capsule::font(font()));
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

// The symbol sits in the left margin, so the label's own size hint holds both.
void Chip::placeText()
{
    // With an ascent of 12 the text starts at 8 + 12 + 4 = 24, without a symbol at 8.
    const int left = Capsule::marginX + (symbol_ ? Capsule::symbolSide(font()) + Capsule::spacing : 0);
    setContentsMargins(left, Capsule::marginY, Capsule::marginX, Capsule::marginY);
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
    // QLabel's own painting is not called, or the text would be drawn twice.
    Capsule::paint(painter, rect(), font(), symbol_, text(), fill, ink);
}

} // namespace Vantro

/*
 * Paints one symbol in a fixed square; the setters store a value and schedule a repaint, which
 * picks the colour from the current palette.
 */
#include "Platform/Desktop/SymbolView.h"

#include <QPainter>

namespace Desktop {

SymbolView::SymbolView(Symbol symbol, Tint tint, int side, QWidget* parent)
    : QWidget(parent), symbol_(symbol), tint_(std::move(tint)), side_(side)
{
    setFixedSize(side, side);
    // Mouse events go to the widget behind, as if the symbol weren't there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(Symbol symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void SymbolView::setTint(Tint tint)
{
    if (tint_ == tint)
        return;
    tint_ = std::move(tint);
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSymbol(painter, rect(), symbol_, color());
}

} // namespace Desktop

/*
 * Paints a symbol into a fixed square, asking the tint for its colour at each paint, and lets
 * mouse events through to what lies beneath.
 */
#include "Vantro/Components/SymbolView.h"

#include <QPainter>

namespace Vantro {

SymbolView::SymbolView(Desktop::Symbol symbol, Tint tint, int side, QWidget* parent)
    : QWidget(parent), symbol_(symbol), tint_(std::move(tint))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(Desktop::Symbol symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void SymbolView::setTint(Tint tint)
{
    tint_ = std::move(tint);
    // Repaints even for an equal tint, since two std::function objects cannot be compared.
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Desktop::paintSymbol(painter, rect(), symbol_, color());
}

} // namespace Vantro

#include "SonivetApp/Files/SymbolLabel.h"

#include <QPainter>

namespace SonivetApp {

SymbolLabel::SymbolLabel(Desktop::Symbol symbol, Tone tone, int side, QWidget* parent)
    : QWidget(parent), symbol_(symbol), tone_(tone), side_(side)
{
    setFixedSize(side, side);
    setAccessibleName({});
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolLabel::setSymbol(Desktop::Symbol symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void SymbolLabel::setTone(Tone tone)
{
    if (tone_ == tone)
        return;
    tone_ = tone;
    update();
}

void SymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Desktop::paintSymbol(painter, rect(), symbol_, color());
}

} // namespace SonivetApp

/*
 * Shows a symbol as a button's icon. The icon is made with the text colour of that moment, so
 * showIcon builds it anew when the symbol or the palette changes; setting the same symbol again
 * does nothing.
 */
#include "Vantro/Components/SymbolButton.h"

#include <QEvent>

namespace Vantro {

SymbolButton::SymbolButton(Desktop::Symbol symbol, const QString& label, QWidget* parent)
    : QToolButton(parent), symbol_(symbol)
{
    setAccessibleName(label);
    setToolTip(label);
    setFocusPolicy(Qt::StrongFocus);
    showIcon();
}

void SymbolButton::setSymbol(Desktop::Symbol symbol)
{
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    showIcon();
}

void SymbolButton::showIcon()
{
    setIcon(Desktop::symbolIcon(symbol_, palette().color(QPalette::ButtonText)));
}

void SymbolButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showIcon();
}

} // namespace Vantro

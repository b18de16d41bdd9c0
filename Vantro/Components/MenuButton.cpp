/*
 * Turns a SymbolButton into one that shows its text and opens a menu when pressed.
 */
#include "Vantro/Components/MenuButton.h"

#include "Platform/Desktop/PopupOwnerAccessible.h"

#include <QMenu>

namespace Vantro {

MenuButton::MenuButton(Desktop::Symbol symbol, const QString& text, QWidget* parent)
    : SymbolButton(symbol, text, parent)
{
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // setMenu takes no ownership; as a child the menu goes with the button.
    setMenu(new QMenu(this));
    Desktop::ownPopupsAccessibly(*this);
}

} // namespace Vantro

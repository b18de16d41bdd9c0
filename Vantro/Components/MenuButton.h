#pragma once

#include "Vantro/Components/SymbolButton.h"

namespace Vantro {

// A toolbar button whose menu drops at once, its symbol beside its text. The
// menu is made with the button, empty, for the caller to fill.
class MenuButton : public SymbolButton {
    Q_OBJECT
public:
    MenuButton(Desktop::Symbol symbol, const QString& text, QWidget* parent = nullptr);
};

} // namespace Vantro

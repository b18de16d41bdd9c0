#pragma once

#include "Platform/Desktop/Symbol.h"

#include <QToolButton>

namespace Vantro {

// An icon-only button showing a symbol in the button text colour, named for
// assistive technologies and in its tooltip; the icon is drawn again when the
// palette changes.
class SymbolButton : public QToolButton {
    Q_OBJECT
public:
    SymbolButton(Desktop::Symbol symbol, const QString& label, QWidget* parent = nullptr);

    void setSymbol(Desktop::Symbol symbol);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showIcon();

    Desktop::Symbol symbol_;
};

} // namespace Vantro

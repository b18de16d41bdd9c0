#pragma once

#include "Platform/Desktop/Symbol.h"
#include "Vantro/Components/Tint.h"

#include <QWidget>

namespace Vantro {

// A symbol in a tint resolved at paint time; decoration only, so it is hidden
// from accessibility.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(Desktop::Symbol symbol, Tint tint, int side, QWidget* parent = nullptr);

    Desktop::Symbol symbol() const { return symbol_; }
    void setSymbol(Desktop::Symbol symbol);
    void setTint(Tint tint);
    QColor color() const { return tint_(palette()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Desktop::Symbol symbol_;
    Tint tint_;
};

} // namespace Vantro

#pragma once

#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/Tint.h"

#include <QWidget>

namespace Desktop {

// A symbol in a tint resolved at paint time, in a square of the side given;
// decoration only, so it is hidden from accessibility.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(Symbol symbol, Tint tint, int side, QWidget* parent = nullptr);

    Symbol symbol() const { return symbol_; }
    void setSymbol(Symbol symbol);
    const Tint& tint() const { return tint_; }
    void setTint(Tint tint);
    QColor color() const { return tint_(palette()); }

    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    Tint tint_;
    int side_;
};

} // namespace Desktop

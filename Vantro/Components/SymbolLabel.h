#pragma once

#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/Tint.h"

#include <QWidget>

class QLabel;

namespace Desktop {
class SymbolView;
} // namespace Desktop

namespace Vantro {

// A label with a symbol before its text, as sheets list their points: the
// symbol in its tint, as tall as a line of the font, beside the first line of
// a plain text that wraps.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(Desktop::Symbol symbol, Desktop::Tint tint, const QString& text, const QFont& font,
                QWidget* parent = nullptr);

    QLabel* text() const { return text_; }
    Desktop::SymbolView* symbol() const { return symbol_; }

private:
    Desktop::SymbolView* symbol_;
    QLabel* text_;
};

} // namespace Vantro

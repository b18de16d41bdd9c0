#pragma once

#include "Platform/Desktop/Symbol.h"
#include "SonivetApp/Files/Tone.h"

#include <QWidget>

namespace SonivetApp {

// A symbol drawn in one tone of the palette; decoration only, so it is hidden
// from accessibility.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(Desktop::Symbol symbol, Tone tone, int side, QWidget* parent = nullptr);

    void setSymbol(Desktop::Symbol symbol);
    Tone tone() const { return tone_; }
    void setTone(Tone tone);
    QColor color() const { return toneColor(tone_, palette()); }

    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Desktop::Symbol symbol_;
    Tone tone_;
    int side_;
};

} // namespace SonivetApp

#pragma once

#include "Platform/Desktop/AdaptiveColor.h"

#include <QColor>
#include <QPalette>

class QWidget;

namespace Desktop {

// The colour of a text or symbol, resolved from the widget's palette each time
// it is painted, so a switch between light and dark repaints without a rebuild.
// Tints made alike are equal, so what a view is drawn in can be compared.
class Tint {
public:
    // No tint of its own: the palette's text colour.
    Tint() = default;

    QColor operator()(const QPalette& palette) const;
    explicit operator bool() const { return kind_ != Kind::none; }

    friend bool operator==(const Tint&, const Tint&) = default;

    friend Tint tint(const AdaptiveColor& color);
    friend Tint tint(const QColor& color);
    friend Tint textTint(const QColor& color);
    friend Tint primaryTint();
    friend Tint secondaryTint();
    friend Tint accentTint();

private:
    enum class Kind { none, fixed, adaptive, readable, primary, secondary, accent };

    Tint(Kind kind, const QColor& light = {}, const QColor& dark = {}) : kind_(kind), light_(light), dark_(dark) {}

    Kind kind_ = Kind::none;
    QColor light_;
    QColor dark_;
};

Tint tint(const AdaptiveColor& color);
Tint tint(const QColor& color);

// A display colour for text on the window: kept where it reads, else darkened
// (light theme) or lightened (dark) until it stands out at 4.5:1.
Tint textTint(const QColor& color);

// The text colour of the window (the primary style).
Tint primaryTint();

// Dimmed text, readable on light and dark backgrounds alike (the secondary style).
Tint secondaryTint();

// The desktop's accent: its highlight colour.
Tint accentTint();

// Gives the widget's own palette text in the tint, resolved against `palette`.
void setTextTint(QWidget* widget, const Tint& tint, const QPalette& palette);

} // namespace Desktop

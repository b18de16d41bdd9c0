/*
 * Turns a stored kind and up to two colours into one colour for a given palette. The factories
 * only record the choice, and the lookup runs on each call, so one tint can follow a palette
 * change.
 */
#include "Platform/Desktop/Tint.h"

#include "Platform/Desktop/Contrast.h"

#include <QWidget>

namespace Desktop {

QColor Tint::operator()(const QPalette& palette) const
{
    switch (kind_) {
    case Kind::fixed: return light_;
    case Kind::adaptive: return AdaptiveColor{light_, dark_}.in(palette);
    case Kind::readable: return readableOn(light_, palette.color(QPalette::Window));
    case Kind::secondary: return secondaryTextColor(palette);
    case Kind::accent: return palette.color(QPalette::Highlight);
    // An empty tint draws like the primary one, though it converts to false.
    case Kind::none:
    case Kind::primary: break;
    }
    return palette.color(QPalette::WindowText);
}

Tint tint(const AdaptiveColor& color)
{
    return {Tint::Kind::adaptive, color.light, color.dark};
}

Tint tint(const QColor& color)
{
    return {Tint::Kind::fixed, color};
}

Tint textTint(const QColor& color)
{
    return {Tint::Kind::readable, color};
}

Tint primaryTint()
{
    return {Tint::Kind::primary};
}

Tint secondaryTint()
{
    return {Tint::Kind::secondary};
}

Tint accentTint()
{
    return {Tint::Kind::accent};
}

void setTextTint(QWidget* widget, const Tint& tint, const QPalette& palette)
{
    // The tint is resolved against `palette`, since this widget's own text roles may still hold
    // the colour set by an earlier call.
    QPalette own = widget->palette();
    own.setColor(QPalette::WindowText, tint(palette));
    own.setColor(QPalette::Text, tint(palette));
    widget->setPalette(own);
}

} // namespace Desktop

#pragma once

#include "Platform/Desktop/Symbol.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// A one-line label on a capsule, with an optional symbol before its text: the
// shape of chips and of the level meter's CLIP mark.
namespace Vantro::Capsule {

constexpr int marginX = 8; // left and right of the contents
constexpr int marginY = 3; // above and below the text
constexpr int spacing = 4; // between the symbol and the text

// The caption font at semibold weight, made from `base`.
QFont font(const QFont& base);

// The side of the symbol beside a text in `font`: the font's ascent.
int symbolSide(const QFont& font);

// The whole capsule of `text` in `font`, with room for a symbol or without.
QSizeF size(const QFont& font, const QString& text, bool withSymbol);

// `fill` over `box` with round ends; the symbol and the text in `ink` inside the margins.
void paint(QPainter& painter, const QRectF& box, const QFont& font, std::optional<Desktop::Symbol> symbol,
           const QString& text, const QColor& fill, const QColor& ink);

} // namespace Vantro::Capsule

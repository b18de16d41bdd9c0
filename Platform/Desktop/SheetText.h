#pragma once

#include "Platform/Desktop/TextStyle.h"

#include <optional>

class QLabel;
class QString;
class QWidget;

namespace Desktop {

class TintLabel;

// Makes `label` a paragraph of a sheet: the text as plain text, since some of
// it comes from outside, wrapped, in the text style given (else the body's).
QLabel* paragraph(QLabel* label, const QString& text, std::optional<TextStyle> style = std::nullopt);
// A paragraph of a sheet in the secondary style.
TintLabel* secondaryParagraph(const QString& text, QWidget* parent,
                              std::optional<TextStyle> style = std::nullopt);

} // namespace Desktop

#pragma once

#include <QFont>

namespace Desktop {

// The text styles of the views of both modes, derived from the desktop's font.
enum class TextStyle { largeTitle, title, title2, title3, headline, callout, caption, caption2 };

QFont textFont(TextStyle style, const QFont& base);

} // namespace Desktop

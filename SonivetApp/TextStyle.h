#pragma once

#include <QFont>

namespace SonivetApp {

// The text styles of the Files views, derived from the desktop's font.
enum class TextStyle { title2, headline, callout, caption };

QFont textFont(TextStyle style, const QFont& base);

} // namespace SonivetApp

#pragma once

#include <QString>

namespace SonivetApp {

// Tells the user, in a small non-modal message over the active window, that
// a command is not built into this version yet. Non-modal, so a test or a
// second window is never held behind it.
void showPlaceholderMessage(const QString& title, const QString& text);

} // namespace SonivetApp

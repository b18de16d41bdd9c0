#pragma once

#include "MoreAppsKit/MoreAppsEntry.h"

#include <QString>

namespace MoreAppsKit {

// The module's language, "en" or "es", chosen once for the process.
const QString& moreAppsLanguage();

// The module's text for its English wording in `language`, from the module's
// own translations (never installed on the application); the English itself
// when there is no translation.
QString localizedText(const char* english, const QString& language);

// The same in the module's language.
QString text(const char* english);

// The title of the window that lists the maker's applications.
QString moreMacAppsTitle();
// The menu item that opens it.
QString moreMacAppsMenuTitle();
// A caption naming the maker after the host application's name.
QString moreAppsMadeByText(const QString& appName);
// The line under the list: where its links open.
QString moreAppsFooterText(bool isDirect);
// What a row does, for assistive technologies.
QString moreAppsOpensLabel(const MoreAppsEntry& app);

} // namespace MoreAppsKit

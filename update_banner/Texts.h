#pragma once

#include <QString>

namespace update_banner {

// The banner's language, "en" or "es", chosen once for the process.
const QString& bannerLanguage();

// The banner's text for its English wording in `language`, from the module's
// own translations; the English itself when there is no translation.
QString localizedText(const char* english, const QString& language);

// The same in the banner's language.
QString text(const char* english);

// What assistive technologies call the bar.
QString updateAvailableLabel();
// "<appName> <version> is available", without a full stop.
QString availableTitle(const QString& appName, const QString& version);
QString youHaveVersionText(const QString& currentVersion);
QString versionText(const QString& version);
QString whatsNewTitle();
QString skipTitle();
QString laterTitle();
QString installTitle();
QString restartToUpdateTitle();
QString whatsNewHint(const QString& version);
QString skipHint(const QString& version);
QString laterHint();
QString installHint(const QString& appName);
// The release notes' heading.
QString whatsNewInTitle(const QString& appName, const QString& version);
QString openReleaseNotesTitle();
QString closeTitle();
// What assistive technologies say when an offer shows.
QString announcementText(const QString& appName, const QString& version);

} // namespace update_banner

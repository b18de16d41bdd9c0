#pragma once

#include <QString>
#include <QStringList>

namespace Language {

// The languages the modules with texts of their own (the menu baseline, the
// more-apps list, the update banner) come in.
inline const QStringList moduleLanguages{QStringLiteral("en"), QStringLiteral("es")};

// The language code of a locale identifier ("es-419" gives "es", "en_GB" gives
// "en"); the identifier itself when it names no language Qt knows.
QString languageCode(const QString& identifier);

// The host's localizations in the order the user prefers them: those that match
// one of the user's languages (exactly, else by language code), in the user's
// order, then the rest as declared. "Base" is no localization of its own.
QStringList preferredLocalizations(const QStringList& localizations, const QStringList& userLanguages);

// The module's language for a host. A host that declares a localization of its
// own gets the language of its first preferred one when the module has it, else
// "en"; a host that declares none (or only "Base") gets the first of the user's
// languages the module has, else "en".
QString chooseLanguage(const QStringList& localizations, const QStringList& preferred,
                       const QStringList& userLanguages);

// The localizations the host application declares, e.g. {"en"}; none until it
// says. Set it before the first text is built: the language is chosen once.
void setHostLocalizations(const QStringList& localizations);

// The language of this process, chosen on the first call from the host's
// localizations and the user's languages (QLocale::uiLanguages()) and kept.
// Safe against a concurrent first call.
const QString& language();

} // namespace Language

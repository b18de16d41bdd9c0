/*
 * Settles one language for the process from two lists, the localizations the host declares and the
 * languages the user's system reports. language() ranks the first list by the second, hands both
 * to chooseLanguage() and keeps the answer in a static. A list given to setHostLocalizations()
 * after that first call no longer changes the answer.
 */
#include "Platform/Language/Language.h"

#include <QLocale>

#include <algorithm>

namespace Language {

namespace {

QStringList& hostLocalizations()
{
    static QStringList localizations;
    return localizations;
}

// The same identifier however it is written: "en_GB" and "en-gb" are "en-GB".
bool sameIdentifier(QString a, QString b)
{
    // Both parameters are copies, because replace() edits the string in place.
    return a.replace(QLatin1Char('_'), QLatin1Char('-')).compare(b.replace(QLatin1Char('_'), QLatin1Char('-')),
                                                                 Qt::CaseInsensitive) == 0;
}

} // namespace

QString languageCode(const QString& identifier)
{
    const QLocale::Language language = QLocale(identifier).language();
    // QLocale reads a name it does not know as the C locale.
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return identifier;
    return QLocale::languageToCode(language);
}

QStringList preferredLocalizations(const QStringList& localizations, const QStringList& userLanguages)
{
    QStringList rest = localizations;
    rest.removeAll(QStringLiteral("Base"));
    QStringList preferred;
    for (const QString& user : userLanguages) {
        auto match = std::find_if(rest.begin(), rest.end(), [&](const QString& l) { return sameIdentifier(l, user); });
        if (match == rest.end())
            match = std::find_if(rest.begin(), rest.end(),
                                 [&](const QString& l) { return languageCode(l) == languageCode(user); });
        // A matched entry leaves `rest`, so it is listed once however many user languages fit it.
        // With {"en", "es", "fr"} and a user of {"es-419", "es-ES"}, the first takes "es", the
        // second finds nothing, and the result is {"es", "en", "fr"}.
        if (match != rest.end()) {
            preferred.append(*match);
            rest.erase(match);
        }
    }
    return preferred + rest;
}

QString chooseLanguage(const QStringList& localizations, const QStringList& preferred,
                       const QStringList& userLanguages)
{
    const bool declaresOwn = std::any_of(localizations.begin(), localizations.end(),
                                         [](const QString& l) { return l != QLatin1String("Base"); });
    // A host with its own localizations decides alone: one that prefers "fr" gets "en" here, even
    // if the user also reads Spanish.
    if (declaresOwn) {
        const QString code = languageCode(preferred.isEmpty() ? QStringLiteral("en") : preferred.first());
        return moduleLanguages.contains(code) ? code : QStringLiteral("en");
    }
    for (const QString& user : userLanguages)
        if (const QString code = languageCode(user); moduleLanguages.contains(code))
            return code;
    return QStringLiteral("en");
}

void setHostLocalizations(const QStringList& localizations)
{
    hostLocalizations() = localizations;
}

const QString& language()
{
    static const QString chosen = [] {
        const QStringList user = QLocale::system().uiLanguages();
        return chooseLanguage(hostLocalizations(), preferredLocalizations(hostLocalizations(), user), user);
    }();
    return chosen;
}

} // namespace Language

/*
 * Builds the module's user-visible strings by looking up English wording in a translation file and
 * then filling in names. Fixed wording goes through text(), which adds the process language and
 * hands over to localizedText(), the one place that knows the .qm path. QT_TRANSLATE_NOOP only
 * marks a literal for extraction, so the lookup itself happens on each call.
 */
#include "MoreAppsKit/Texts.h"

#include "MoreAppsKit/Hosts.h"
#include "Platform/Language/Language.h"
#include "Platform/Language/Translations.h"

namespace MoreAppsKit {

// The context every text of the module is translated in.
constexpr const char* context = "MoreAppsKit";

const QString& moreAppsLanguage()
{
    return Language::language();
}

QString localizedText(const char* english, const QString& language)
{
    // For "es" the path is ":/MoreAppsKit/i18n/moreappskit_es.qm".
    return Language::translate(QStringLiteral(":/MoreAppsKit/i18n/moreappskit_%1.qm").arg(language), context, english);
}

QString text(const char* english)
{
    return localizedText(english, moreAppsLanguage());
}

QString moreMacAppsTitle()
{
    return text(QT_TRANSLATE_NOOP("MoreAppsKit", "More Mac Apps"));
}

QString moreMacAppsMenuTitle()
{
    return text(QT_TRANSLATE_NOOP("MoreAppsKit", "More Mac Apps…"));
}

QString moreAppsMadeByText(const QString& appName)
{
    return text(QT_TRANSLATE_NOOP("MoreAppsKit", "%1 is made by Quorbelle, who also make other small Mac apps."))
        .arg(appName);
}

QString moreAppsFooterText(bool isDirect)
{
    if (isDirect)
        return text(QT_TRANSLATE_NOOP("MoreAppsKit", "App Store apps open in the App Store; the others open on %1."))
            .arg(makerDomain);
    return text(QT_TRANSLATE_NOOP("MoreAppsKit", "Each one opens in the App Store."));
}

QString moreAppsOpensLabel(const MoreAppsEntry& app)
{
    const QString name = app.localizedName(moreAppsLanguage());
    if (app.isAppStoreLink())
        return text(QT_TRANSLATE_NOOP("MoreAppsKit", "Opens %1 in the App Store")).arg(name);
    // Both values go in with one arg() call, so a "%2" inside the name is not taken for the
    // domain's place.
    if (app.isOwnSiteLink())
        return text(QT_TRANSLATE_NOOP("MoreAppsKit", "Opens %1 on %2")).arg(name, makerDomain);
    return text(QT_TRANSLATE_NOOP("MoreAppsKit", "Opens %1 in your browser")).arg(name);
}

} // namespace MoreAppsKit

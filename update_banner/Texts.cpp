#include "update_banner/Texts.h"

#include "Platform/Language/Language.h"
#include "Platform/Language/Translations.h"

namespace update_banner {

// The context every text of the module is translated in.
constexpr const char* context = "UpdateBanner";

const QString& bannerLanguage()
{
    return Language::language();
}

QString localizedText(const char* english, const QString& language)
{
    return Language::translate(QStringLiteral(":/update_banner/i18n/update_banner_%1.qm").arg(language), context,
                               english);
}

QString text(const char* english)
{
    return localizedText(english, bannerLanguage());
}

QString updateAvailableLabel()
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Update available"));
}

QString availableTitle(const QString& appName, const QString& version)
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "%1 %2 is available")).arg(appName, version);
}

QString youHaveVersionText(const QString& currentVersion)
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "You have version %1.")).arg(currentVersion);
}

QString versionText(const QString& version)
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Version %1")).arg(version);
}

QString whatsNewTitle()
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "What’s New"));
}

QString skipTitle()
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Skip This Version"));
}

QString laterTitle()
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Later"));
}

QString installTitle()
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Install"));
}

QString restartToUpdateTitle()
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Restart to Update"));
}

QString whatsNewHint(const QString& version)
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Shows what changed in version %1.")).arg(version);
}

QString skipHint(const QString& version)
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Won’t offer version %1 again. Later versions still show here."))
        .arg(version);
}

QString laterHint()
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Hides this until the next check."));
}

QString installHint(const QString& appName)
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Downloads the update, then restarts %1.")).arg(appName);
}

QString whatsNewInTitle(const QString& appName, const QString& version)
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "What’s New in %1 %2")).arg(appName, version);
}

QString openReleaseNotesTitle()
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Open Release Notes"));
}

QString closeTitle()
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "Close"));
}

QString announcementText(const QString& appName, const QString& version)
{
    return text(QT_TRANSLATE_NOOP("UpdateBanner", "%1 %2 is available. The update bar is at the top of the window."))
        .arg(appName, version);
}

} // namespace update_banner

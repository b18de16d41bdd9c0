/*
 * Builds the sentences the updater shows, filling in a version, address, folder or cause where one
 * is needed. Updater passes most of them to the driver as errors, while causes from Transfer or
 * the disk arrive as `why` and are set inside a sentence.
 */
#include "Platform/Updates/Texts.h"

namespace Updates::Texts {

QString upToDate(const QString& runningVersion)
{
    return QStringLiteral("Sonivet %1 is the newest version.").arg(runningVersion);
}

QString checkFailed(const QString& why)
{
    // `why` lands inside brackets, so it should be a fragment without a full stop, such as "the
    // server answered 404".
    return QStringLiteral("Sonivet couldn’t check for updates (%1). Check your internet connection and try again.")
        .arg(why);
}

QString noFeed()
{
    return QStringLiteral("This copy of Sonivet has no address to check for updates at.");
}

QString feedNotHttps(const QUrl& feed)
{
    // A fragment, unlike feedRefused(): Updater::start() hands it back as a reason.
    // toDisplayString() leaves out any password in the address.
    return QStringLiteral("the update feed %1 is not an https address").arg(feed.toDisplayString());
}

QString feedRefused(const QUrl& feed)
{
    return QStringLiteral("Sonivet doesn’t check for updates at %1: only https addresses are checked.")
        .arg(feed.toDisplayString());
}

QString notSigned()
{
    return QStringLiteral("The update isn’t signed by Sonivet’s maker, so it wasn’t installed.");
}

QString incomplete()
{
    return QStringLiteral("The update wasn’t downloaded completely, so it wasn’t installed.");
}

QString refusedFiles()
{
    return QStringLiteral("The update holds files Sonivet won’t install, so it wasn’t installed.");
}

QString notDownloaded(const QString& why)
{
    return QStringLiteral("The update couldn’t be downloaded (%1), so it wasn’t installed.").arg(why);
}

QString notInstalled(const QString& why)
{
    return QStringLiteral("The update couldn’t be put in place (%1), so it wasn’t installed.").arg(why);
}

QString notManaged(const std::filesystem::path& folder)
{
    return QStringLiteral("This copy of Sonivet can’t update itself: it runs from %1, which the updater doesn’t "
                          "manage. Download the new version from Sonivet’s web page instead.")
        .arg(QString::fromStdString(folder.string()));
}

} // namespace Updates::Texts

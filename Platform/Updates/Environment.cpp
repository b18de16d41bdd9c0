/*
 * Fills one struct with what the updater needs to know, from Qt's paths, the build's macros and
 * the running system. The clock and the relaunch go in as functions, so they act when called and
 * not while the struct is built.
 */
#include "Platform/Updates/Environment.h"

#include "Platform/Updates/Relaunch.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QStandardPaths>

namespace Updates {

Environment Environment::running(const QUrl& downloadPage)
{
    Environment environment;
    // The generic data folder carries no organisation or application name, so the path does not
    // depend on what the running program calls itself.
    environment.installFolder =
        std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
        / "Sonivet" / "app";
    environment.applicationFile = QCoreApplication::applicationFilePath().toStdString();
    environment.runningVersion = QStringLiteral(SONIVET_VERSION);
    environment.runningBuild = SONIVET_BUILD_NUMBER;
    environment.builtInFeed = QUrl(QStringLiteral(SONIVET_UPDATE_FEED_URL));
    // The build carries the key as base64 text; the struct holds the decoded bytes.
    environment.publicKey = QByteArray::fromBase64(QByteArrayLiteral(SONIVET_UPDATE_PUBLIC_KEY));
    environment.downloadPage = downloadPage;
    environment.system = System::running();
    // An authority trusted besides the system's, for a feed on a private
    // server (the tests' loopback one); public builds name none.
    if (const QString authority = QStringLiteral(SONIVET_UPDATE_AUTHORITY); !authority.isEmpty())
        environment.extraCertificates = QSslCertificate::fromPath(authority);
    environment.now = [] { return QDateTime::currentDateTimeUtc(); };
    environment.relaunch = relaunchAfterQuit;
    return environment;
}

} // namespace Updates

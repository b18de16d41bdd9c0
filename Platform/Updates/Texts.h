#pragma once

#include <QString>
#include <QUrl>

#include <filesystem>

// The updater's sentences, in one place so the driver's windows and the
// updater's errors word things alike.
namespace Updates::Texts {

QString upToDate(const QString& runningVersion);
QString checkFailed(const QString& why);
QString noFeed();
QString feedNotHttps(const QUrl& feed);
QString feedRefused(const QUrl& feed);
QString notSigned();
QString incomplete();
QString refusedFiles();
QString notDownloaded(const QString& why);
QString notInstalled(const QString& why);
QString notManaged(const std::filesystem::path& folder);

} // namespace Updates::Texts

#pragma once

#include "Platform/Updates/Selection.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>

namespace Updates {

// What the updater takes from the world: the running copy, the built-in feed
// and key, the clock and the relaunch. Tests give their own clock, relaunch,
// install folder and extra trusted certificates; nothing else changes the
// checks a release makes.
struct Environment {
    std::filesystem::path installFolder;    // the per-user install (…/Sonivet/app)
    std::filesystem::path applicationFile;  // the program that runs
    QString runningVersion;
    qint64 runningBuild = 0;
    QUrl builtInFeed;
    QByteArray publicKey;  // Ed25519, 32 raw bytes
    QUrl downloadPage;     // for copies the updater does not manage
    System system;
    QList<QSslCertificate> extraCertificates;
    std::function<QDateTime()> now;
    // Replaces this process with `program` once it has wound down.
    std::function<void(const std::filesystem::path& program)> relaunch;

    // This build's values, the user's install folder, the wall clock and the
    // relaunch of Relaunch.h.
    static Environment running(const QUrl& downloadPage);
};

} // namespace Updates

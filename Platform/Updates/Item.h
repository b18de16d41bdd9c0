#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Updates {

// One release of the feed: either an archive to install (`url` with its
// length, unpacked size and signature) or only a page to read
// (`informationURL`).
struct Item {
    QString version;            // also the name of its folder under versions/
    qint64 build = 0;           // newer builds have larger numbers
    QUrl url;                   // the signed .tar.xz
    qint64 length = 0;          // the archive's size in bytes
    qint64 installedSize = 0;   // the members' sizes summed, each in whole 4 KiB blocks, at least one
    QByteArray signature;       // Ed25519 over the whole archive, raw bytes
    QUrl informationURL;
    bool critical = false;
    QString notes;
    QString notesFormat;        // "html" or "plain"; empty when not given
    QUrl releaseNotesURL;
    QUrl fullReleaseNotesURL;
    QString architecture;       // empty: any
    QString minimumGlibc;       // empty: any
    QString minimumQt;          // empty: any

    bool isInformationOnly() const { return url.isEmpty(); }
};

} // namespace Updates

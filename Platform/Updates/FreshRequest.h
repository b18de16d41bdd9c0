#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QUrl>

namespace Updates {

// A request for `url` that always goes to the network and leaves nothing in a
// cache, ends when no byte arrives for `timeoutMs`, and trusts the extra
// certificates beside the system's (a test feed's own authority).
QNetworkRequest freshRequest(const QUrl& url, int timeoutMs, const QList<QSslCertificate>& extraCertificates);

} // namespace Updates

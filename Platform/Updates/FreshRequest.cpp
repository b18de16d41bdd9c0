/*
 * Builds a network request that bypasses the cache both ways, gives up on a stalled transfer and
 * can trust further authorities.
 */
#include "Platform/Updates/FreshRequest.h"

#include <QSslConfiguration>

namespace Updates {

QNetworkRequest freshRequest(const QUrl& url, int timeoutMs, const QList<QSslCertificate>& extraCertificates)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs);
    // This is a copy, so the added certificates count for this request and not for the process's
    // default configuration.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!extraCertificates.isEmpty())
        tls.addCaCertificates(extraCertificates);
    request.setSslConfiguration(tls);
    return request;
}

} // namespace Updates

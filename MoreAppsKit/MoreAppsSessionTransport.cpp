/*
 * Performs one GET and blocks the calling thread by running a local event loop around an
 * asynchronous QNetworkReply. The handlers collect the body and call abort() when it is too large
 * or too slow; the reply then finishes, which quits the loop. Afterwards the flags, the body size
 * and the HTTP status decide whether the caller gets a response or nothing.
 */
#include "MoreAppsKit/MoreAppsLoader.h"

#include "MoreAppsKit/MoreAppsValidator.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace MoreAppsKit {

MoreAppsLoader::Transport MoreAppsLoader::sessionTransport(const QList<QSslCertificate>& extraCACertificates)
{
    // The certificates are captured by value, since the returned function outlives the argument.
    return [extraCACertificates](const QNetworkRequest& original) -> std::optional<MoreAppsHTTPResponse> {
        // A manager of the calling thread: the refresh runs on a worker.
        QNetworkAccessManager manager;
        manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkRequest request = original;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraCACertificates);
        request.setSslConfiguration(tls);

        // Declared after the manager and so destroyed before it; the manager is the reply's parent
        // and would otherwise delete it first.
        const std::unique_ptr<QNetworkReply> reply(manager.get(request));
        // A body that reaches this length is one byte too long for decode, which then refuses it.
        constexpr qint64 limit = MoreAppsValidator::maxBytes + 1;
        QByteArray body;
        bool refused = false;
        // An endless or oversized answer costs no more memory than a feed may take.
        const auto readSome = [&] {
            body += reply->read(limit - body.size());
            if (body.size() >= limit)
                reply->abort();
        };
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            // A redirect's own length says nothing about the feed, so it is not judged.
            if (length.isValid() && length.toLongLong() > MoreAppsValidator::maxBytes &&
                !reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
                refused = true;
                reply->abort();
            }
        });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, readSome);
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer cap;
        cap.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&cap, &QTimer::timeout, [&] {
            timedOut = true;
            reply->abort();
        });
        // Limits the whole exchange. A server sending a little every 4 seconds never trips the
        // 5-second transfer timeout set in fetch, but is stopped here after 10.
        cap.start(resourceTimeoutMs);
        // If the reply has already finished, its signal is past and nothing would quit the loop.
        if (!reply->isFinished())
            loop.exec();
        // What arrived with the last of the answer.
        if (reply->isOpen() && body.size() < limit)
            readSome();

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool cut = body.size() >= limit;
        // An answer such as 404 also sets error(), but it has a status and is passed on for the
        // caller to judge. A cut body is passed on too.
        if (refused || timedOut || (!cut && reply->error() != QNetworkReply::NoError && !status.isValid()))
            return std::nullopt;
        MoreAppsHTTPResponse response;
        response.status = status.isValid() ? status.toInt() : 0;
        response.url = reply->url();
        response.headers = reply->rawHeaderPairs();
        response.body = std::move(body);
        return response;
    };
}

} // namespace MoreAppsKit

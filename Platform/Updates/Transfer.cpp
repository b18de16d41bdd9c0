#include "Platform/Updates/Transfer.h"

#include "Platform/Updates/FreshRequest.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace Updates {

namespace {
constexpr int transferTimeoutMs = 30'000;
constexpr qint64 readBufferSize = 256 << 10;
}

Transfer::Transfer(QNetworkAccessManager& network, const Request& request, QIODevice& sink, QObject* parent)
    : QObject(parent)
    , request_(request)
    , sink_(sink)
{
    QNetworkRequest get = freshRequest(request.url, transferTimeoutMs, request.extraCertificates);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = network.get(get);
    // Small helpings keep each turn of the main thread's loop short.
    reply_->setReadBufferSize(readBufferSize);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &Transfer::headersArrived);
    connect(reply_, &QNetworkReply::readyRead, this, &Transfer::bodyArrived);
    connect(reply_, &QNetworkReply::finished, this, &Transfer::replyFinished);
}

Transfer::~Transfer()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void Transfer::cancel()
{
    stop(Outcome::cancelled, {});
}

void Transfer::headersArrived()
{
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return;  // a redirect being followed
    if (status != 200) {
        stop(Outcome::failed, QStringLiteral("the server answered %1").arg(status));
        return;
    }
    const QVariant stated = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (!stated.isValid())
        return;
    const qint64 length = stated.toLongLong();
    if ((request_.exactLength && length != *request_.exactLength) || length > request_.limit) {
        stop(Outcome::tooLong, QStringLiteral("the server states %1 bytes").arg(length));
        return;
    }
    emit expectedLength(length);
}

void Transfer::bodyArrived()
{
    if (stopped_)
        return;
    // One byte past the limit is enough to know the body is too long.
    const QByteArray bytes = reply_->read(std::min(reply_->bytesAvailable(), request_.limit + 1 - total_));
    total_ += bytes.size();
    if (total_ > request_.limit) {
        stop(Outcome::tooLong, QStringLiteral("the server sent more than %1 bytes").arg(request_.limit));
        return;
    }
    if (sink_.write(bytes) != bytes.size()) {
        stop(Outcome::failed, sink_.errorString());
        return;
    }
    emit received(total_);
}

void Transfer::replyFinished()
{
    if (stopped_)
        return;
    bodyArrived();
    if (stopped_)
        return;
    // A body that ends early shows as the connection closing.
    const auto error = reply_->error();
    if (request_.exactLength && total_ < *request_.exactLength
        && (error == QNetworkReply::NoError || error == QNetworkReply::RemoteHostClosedError))
        stop(Outcome::tooShort, QStringLiteral("the server sent %1 of %2 bytes").arg(total_).arg(*request_.exactLength));
    else if (error != QNetworkReply::NoError)
        stop(Outcome::failed, reply_->errorString());
    else
        stop(Outcome::done, {});
}

void Transfer::stop(Outcome outcome, const QString& why)
{
    if (stopped_)
        return;
    stopped_ = true;
    if (reply_) {
        reply_->disconnect(this);
        // Aborted on the next turn: aborting inside the reply's own signal
        // makes it report its error twice.
        QMetaObject::invokeMethod(
            reply_.data(), [reply = reply_.data()] {
                reply->abort();
                reply->deleteLater();
            },
            Qt::QueuedConnection);
        reply_.clear();
    }
    emit finished(outcome, why);
}

} // namespace Updates

#include "Platform/Updates/Transfer.h"

#include "Platform/Updates/FreshRequest.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace Updates {

namespace {

constexpr qint64 readBufferSize = 256 << 10;

qint64 wholeSeconds(std::chrono::milliseconds time)
{
    return std::chrono::ceil<std::chrono::seconds>(time).count();
}

} // namespace

Transfer::Transfer(QNetworkAccessManager& network, const Request& request, QIODevice& sink, QObject* parent)
    : QObject(parent)
    , request_(request)
    , sink_(sink)
{
    QNetworkRequest get = freshRequest(request.url, int(request.inactivity.count()), request.extraCertificates);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = network.get(get);
    // Small helpings keep each turn of the main thread's loop short.
    reply_->setReadBufferSize(readBufferSize);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &Transfer::headersArrived);
    connect(reply_, &QNetworkReply::readyRead, this, &Transfer::bodyArrived);
    connect(reply_, &QNetworkReply::finished, this, &Transfer::replyFinished);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        stop(Outcome::failed, QStringLiteral("the server did not finish within %1 s").arg(wholeSeconds(request_.deadline)));
    });
    deadline_.start(request_.deadline);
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
    // A short write is tried again for the rest, whose failure then carries
    // the cause (a full disk); Qt gives none for the short write itself.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 wrote = sink_.write(bytes.constData() + written, bytes.size() - written);
        if (wrote <= 0) {
            stop(Outcome::failed, sink_.errorString());
            return;
        }
        written += wrote;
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
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool answered = error == QNetworkReply::NoError || error == QNetworkReply::RemoteHostClosedError;
    if (error == QNetworkReply::OperationCanceledError)
        // Only the transfer time-out cancels a reply that we did not stop.
        stop(Outcome::failed, QStringLiteral("the server sent nothing for %1 s").arg(wholeSeconds(request_.inactivity)));
    else if (answered && status != 0 && status != 200)
        // A redirect that was not followed (a 300, or one without a Location) is no body.
        stop(Outcome::failed, QStringLiteral("the server answered %1").arg(status));
    else if (answered && request_.exactLength && total_ < *request_.exactLength)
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
    deadline_.stop();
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

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace Updates {

// One GET over verified TLS into `sink`, holding the body to `limit` bytes:
// the feed (at most 1 MiB) or an archive (exactly its stated length, where a
// different Content-Length stops the transfer at the headers and the body is
// cut at one byte more). A redirect to plain http is refused, and only a 200
// answer is taken as the body. It fails when its inactivity time passes
// without a byte, or when the whole transfer outlasts its deadline, so a
// server that trickles cannot hold it open.
class Transfer : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        done,
        tooLong,     // more than the limit, stated or sent
        tooShort,    // fewer bytes than the stated length
        failed,      // network, TLS, redirect or HTTP status
        cancelled,
    };

    struct Request {
        QUrl url;
        qint64 limit = 0;
        std::optional<qint64> exactLength;
        QList<QSslCertificate> extraCertificates;  // trusted besides the system's
        std::chrono::milliseconds deadline{60'000};    // for the whole transfer
        std::chrono::milliseconds inactivity{30'000};  // with no byte arriving
    };

    // Starts at once; `finished` comes exactly once, later.
    Transfer(QNetworkAccessManager& network, const Request& request, QIODevice& sink, QObject* parent = nullptr);
    ~Transfer() override;

    void cancel();

signals:
    void expectedLength(qint64 bytes);
    void received(qint64 bytes);
    void finished(Updates::Transfer::Outcome outcome, const QString& why);

private:
    void headersArrived();
    void bodyArrived();
    void replyFinished();
    void stop(Outcome outcome, const QString& why);

    Request request_;
    QIODevice& sink_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    qint64 total_ = 0;
    bool stopped_ = false;
};

} // namespace Updates

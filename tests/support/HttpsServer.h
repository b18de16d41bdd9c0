#pragma once

#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>

#include <optional>

namespace TestSupport {

// tests/support/https_server.py on 127.0.0.1 with a certificate for 127.0.0.1
// and localhost signed by a test authority of its own, made at start. Routes
// can change while it runs; every request is logged with its headers.
class HttpsServer {
public:
    struct Route {
        int status = 200;
        QList<QPair<QString, QString>> headers;  // "{port}" in a value is the server's port
        QByteArray body;
        std::optional<qint64> stream;             // bytes sent without a length instead of the body
    };

    struct Request {
        QString method;
        QString path;
        QList<QPair<QString, QString>> headers;
        // The value of that header, compared without case; empty when absent.
        QString header(const QString& name) const;
        bool hasHeader(const QString& name) const;
    };

    HttpsServer();  // starts the server; fails the test when it does not come up
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    int port() const { return port_; }
    // "https://<host>:<port><path>".
    QString url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const;
    // The test authority's certificate (PEM), which a client must trust.
    QString caCertificatePath() const;

    // Replaces every route.
    void setRoutes(const QMap<QString, Route>& routes);
    // The requests received so far, oldest first.
    QList<Request> requests() const;
    void clearRequests();

private:
    TempDir folder_;
    QProcess process_;
    int port_ = 0;
};

} // namespace TestSupport

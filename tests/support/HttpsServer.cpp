#include "tests/support/HttpsServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>
#include <gtest/gtest.h>

namespace TestSupport {

namespace {

QString pathIn(const TempDir& folder, const char* name)
{
    return QString::fromStdString((folder / name).string());
}

} // namespace

QString HttpsServer::Request::header(const QString& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool HttpsServer::Request::hasHeader(const QString& name) const
{
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

HttpsServer::HttpsServer()
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral(SONIVET_SOURCE_DIR "/tests/support/https_server.py"),
                    QString::fromStdString(folder_.path().string()), QStringLiteral("--until-stdin-closes")});
    // Making the certificates and starting takes a second, several on a loaded machine.
    QFile portFile(pathIn(folder_, "port"));
    for (int i = 0; i < 600 && !portFile.exists() && process_.state() != QProcess::NotRunning; ++i)
        QThread::msleep(50);
    if (portFile.open(QIODevice::ReadOnly))
        port_ = portFile.readAll().toInt();
    EXPECT_GT(port_, 0) << "the HTTPS test server did not start";
}

HttpsServer::~HttpsServer()
{
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString HttpsServer::url(const QString& path, const QString& host) const
{
    return QStringLiteral("https://%1:%2%3").arg(host).arg(port_).arg(path);
}

QString HttpsServer::caCertificatePath() const
{
    return pathIn(folder_, "ca.pem");
}

void HttpsServer::setRoutes(const QMap<QString, Route>& routes)
{
    QJsonObject all;
    for (auto it = routes.begin(); it != routes.end(); ++it) {
        QJsonObject headers;
        for (const auto& [name, value] : it->headers)
            headers.insert(name, value);
        QJsonObject route{{"status", it->status},
                          {"headers", headers},
                          {"body_base64", QString::fromLatin1(it->body.toBase64())}};
        if (it->stream)
            route.insert("stream", double(*it->stream));
        all.insert(it.key(), route);
    }
    QSaveFile file(pathIn(folder_, "routes.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(all).toJson());
    ASSERT_TRUE(file.commit());
}

QList<HttpsServer::Request> HttpsServer::requests() const
{
    QList<Request> found;
    QFile log(pathIn(folder_, "requests.jsonl"));
    if (!log.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.isEmpty())
            continue;
        Request request{entry["method"].toString(), entry["path"].toString(), {}};
        for (const QJsonValue& pair : entry["headers"].toArray())
            request.headers.append({pair[0].toString(), pair[1].toString()});
        found.append(request);
    }
    return found;
}

void HttpsServer::clearRequests()
{
    QFile::remove(pathIn(folder_, "requests.jsonl"));
}

} // namespace TestSupport

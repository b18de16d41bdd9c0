#include "tests/support/LoopbackHttps.h"

#include "tests/support/Files.h"
#include "tests/support/Process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <random>
#include <sstream>

namespace TestSupport {

namespace {

// A fresh key and certificate: an authority, or a server for `address`
// signed by it.
bool makeCertificate(const std::filesystem::path& folder, const std::string& name, const std::string& subject,
                     const std::string& names, std::string& why)
{
    const auto key = (folder / (name + ".key")).string();
    const auto certificate = (folder / (name + ".pem")).string();
    std::vector<std::string> command = {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                        "-nodes", "-keyout", key, "-subj", "/CN=" + subject, "-days", "2"};
    if (names.empty()) {
        command.insert(command.end(), {"-x509", "-out", certificate, "-addext", "basicConstraints=critical,CA:TRUE",
                                       "-addext", "keyUsage=critical,keyCertSign"});
    } else {
        command.insert(command.end(), {"-x509", "-out", certificate, "-CA", (folder / "authority.pem").string(),
                                       "-CAkey", (folder / "authority.key").string(), "-addext",
                                       "subjectAltName=" + names, "-addext", "basicConstraints=CA:FALSE"});
    }
    const auto made = run(command);
    if (made.exitCode != 0)
        why = "openssl: " + made.err;
    return made.exitCode == 0;
}

} // namespace

LoopbackHttps::Route LoopbackHttps::Route::text(std::string body)
{
    Route route;
    route.body = std::move(body);
    return route;
}

LoopbackHttps::Route LoopbackHttps::Route::fromFile(std::filesystem::path file)
{
    Route route;
    route.file = std::move(file);
    return route;
}

LoopbackHttps::Route LoopbackHttps::Route::redirect(int status, std::string location)
{
    Route route;
    route.status = status;
    route.location = std::move(location);
    return route;
}

LoopbackHttps::Route LoopbackHttps::Route::answer(int status, std::string body)
{
    Route route;
    route.status = status;
    route.body = std::move(body);
    return route;
}

LoopbackHttps::Route LoopbackHttps::Route::streaming(long long bytes)
{
    Route route;
    route.stream = bytes;
    return route;
}

LoopbackHttps::Route LoopbackHttps::Route::hangingUp()
{
    Route route;
    route.hangsUp = true;
    return route;
}

LoopbackHttps::Route LoopbackHttps::Route::silent()
{
    Route route;
    route.staysSilent = true;
    return route;
}

LoopbackHttps::Route& LoopbackHttps::Route::trickling(double secondsPerByte)
{
    trickle = secondsPerByte;
    return *this;
}

LoopbackHttps::Route& LoopbackHttps::Route::stating(long long length)
{
    contentLength = length;
    return *this;
}

LoopbackHttps::Route& LoopbackHttps::Route::withoutLength()
{
    stateLength = false;
    return *this;
}

LoopbackHttps::Route& LoopbackHttps::Route::sendingOnly(long long bytes)
{
    send = bytes;
    return *this;
}

LoopbackHttps::Route& LoopbackHttps::Route::answeringHead(int status)
{
    headStatus = status;
    return *this;
}

LoopbackHttps::Route& LoopbackHttps::Route::withHeader(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

std::string LoopbackHttps::Request::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return {};
}

bool LoopbackHttps::Request::hasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& header) { return sameName(header.first, name); });
}

LoopbackHttps::LoopbackHttps(Port port)
{
    std::string names;
    if (port == Port::standard) {
        // Addresses of their own let tests in parallel all use port 443.
        std::random_device random;
        address_ = "127." + std::to_string(1 + random() % 250) + "." + std::to_string(random() % 256) + "."
                   + std::to_string(1 + random() % 250);
        names = "IP:" + address_;
    } else {
        address_ = "127.0.0.1";
        port_ = 0;
        names = "IP:127.0.0.1,DNS:localhost";
    }
    authority_ = folder_ / "authority.pem";
    if (!makeCertificate(folder_.path(), "authority", "Sonivet Test Authority", {}, whyNot_)
        || !makeCertificate(folder_.path(), "server", address_, names, whyNot_))
        return;
    writeRoutes();
    writeFile(folder_ / "log.jsonl", {});

    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start("python3", {QString(SONIVET_TEST_SUPPORT_DIR "/loopback_https.py"), "--address",
                                QString::fromStdString(address_), "--port", QString::number(port_), "--cert",
                                QString::fromStdString((folder_ / "server.pem").string()), "--key",
                                QString::fromStdString((folder_ / "server.key").string()), "--routes",
                                QString::fromStdString((folder_ / "routes.json").string()), "--log",
                                QString::fromStdString((folder_ / "log.jsonl").string())});
    // Starting takes a moment, several seconds on a loaded machine.
    while (!process_->canReadLine() && process_->waitForReadyRead(30'000)) {
    }
    const QList<QByteArray> ready = process_->readLine().trimmed().split(' ');
    running_ = ready.size() == 2 && ready[0] == "ready";
    if (running_)
        port_ = ready[1].toInt();
    else if (port == Port::standard)
        whyNot_ = "the loopback HTTPS server could not listen on " + address_
                  + ":443 (it needs root or CAP_NET_BIND_SERVICE)";
    else
        whyNot_ = "the loopback HTTPS server did not start";
}

LoopbackHttps::~LoopbackHttps()
{
    if (process_) {
        process_->kill();
        process_->waitForFinished(5'000);
    }
}

QUrl LoopbackHttps::url(const std::string& path, const std::string& host) const
{
    const QString port = port_ == 443 ? QString() : QStringLiteral(":%1").arg(port_);
    return QUrl(QStringLiteral("https://%1%2%3")
                    .arg(QString::fromStdString(host.empty() ? address_ : host), port, QString::fromStdString(path)));
}

void LoopbackHttps::clearRoutes()
{
    routes_.clear();
    writeRoutes();
}

void LoopbackHttps::clearRequests()
{
    writeFile(folder_ / "log.jsonl", {});
}

void LoopbackHttps::route(const std::string& path, const Route& route)
{
    std::erase_if(routes_, [&](const auto& entry) { return entry.first == path; });
    routes_.emplace_back(path, route);
    writeRoutes();
}

void LoopbackHttps::writeRoutes() const
{
    QJsonObject routes;
    for (const auto& [path, route] : routes_) {
        QJsonObject entry{{"status", route.status}};
        if (!route.file.empty())
            entry.insert("file", QString::fromStdString(route.file.string()));
        else
            entry.insert("body", QString::fromStdString(route.body));
        if (!route.stateLength)
            entry.insert("contentLength", QJsonValue::Null);
        else if (route.contentLength)
            entry.insert("contentLength", double(*route.contentLength));
        if (route.send)
            entry.insert("send", double(*route.send));
        if (!route.location.empty())
            entry.insert("location", QString::fromStdString(route.location));
        if (!route.headers.empty()) {
            QJsonObject headers;
            for (const auto& [name, value] : route.headers)
                headers.insert(QString::fromStdString(name), QString::fromStdString(value));
            entry.insert("headers", headers);
        }
        if (route.stream)
            entry.insert("stream", double(*route.stream));
        if (route.headStatus)
            entry.insert("headStatus", *route.headStatus);
        if (route.hangsUp)
            entry.insert("close", true);
        if (route.staysSilent)
            entry.insert("silent", true);
        if (route.trickle)
            entry.insert("trickle", *route.trickle);
        routes.insert(QString::fromStdString(path), entry);
    }
    // Written whole and renamed, so the server never reads half a file.
    writeFile(folder_ / "routes.json.new", QJsonDocument(routes).toJson().toStdString());
    std::filesystem::rename(folder_ / "routes.json.new", folder_ / "routes.json");
}

std::vector<LoopbackHttps::Request> LoopbackHttps::requests() const
{
    std::vector<Request> requests;
    std::istringstream lines(fileBytes(folder_ / "log.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        Request request{entry.value("method").toString().toStdString(), entry.value("path").toString().toStdString(),
                        entry.value("sent").toInteger(), {}};
        for (const QJsonValue& pair : entry.value("headers").toArray())
            request.headers.emplace_back(pair[0].toString().toStdString(), pair[1].toString().toStdString());
        requests.push_back(std::move(request));
    }
    return requests;
}

} // namespace TestSupport

#include "tests/support/LoopbackHttps.h"

#include "tests/support/Files.h"
#include "tests/support/Process.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <random>
#include <sstream>

namespace TestSupport {

namespace {

// A fresh key and certificate: an authority, or a server for `address`
// signed by it.
bool makeCertificate(const std::filesystem::path& folder, const std::string& name, const std::string& subject,
                     const std::string& address, std::string& why)
{
    const auto key = (folder / (name + ".key")).string();
    const auto certificate = (folder / (name + ".pem")).string();
    std::vector<std::string> command = {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                        "-nodes", "-keyout", key, "-subj", "/CN=" + subject, "-days", "2"};
    if (address.empty()) {
        command.insert(command.end(), {"-x509", "-out", certificate, "-addext", "basicConstraints=critical,CA:TRUE",
                                       "-addext", "keyUsage=critical,keyCertSign"});
    } else {
        command.insert(command.end(), {"-x509", "-out", certificate, "-CA", (folder / "authority.pem").string(),
                                       "-CAkey", (folder / "authority.key").string(), "-addext",
                                       "subjectAltName=IP:" + address, "-addext", "basicConstraints=CA:FALSE"});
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

LoopbackHttps::LoopbackHttps()
{
    // Addresses of their own let tests in parallel all use port 443.
    std::random_device random;
    address_ = "127." + std::to_string(1 + random() % 250) + "." + std::to_string(random() % 256) + "."
               + std::to_string(1 + random() % 250);
    authority_ = folder_ / "authority.pem";
    if (!makeCertificate(folder_.path(), "authority", "Sonivet Test Authority", {}, whyNot_)
        || !makeCertificate(folder_.path(), "server", address_, address_, whyNot_))
        return;
    writeRoutes();
    writeFile(folder_ / "log.jsonl", {});

    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start("python3", {QString(SONIVET_TEST_SUPPORT_DIR "/loopback_https.py"), "--address",
                                QString::fromStdString(address_), "--port", "443", "--cert",
                                QString::fromStdString((folder_ / "server.pem").string()), "--key",
                                QString::fromStdString((folder_ / "server.key").string()), "--routes",
                                QString::fromStdString((folder_ / "routes.json").string()), "--log",
                                QString::fromStdString((folder_ / "log.jsonl").string())});
    running_ = process_->waitForReadyRead(10'000) && process_->readLine().trimmed() == "ready";
    if (!running_)
        whyNot_ = "the loopback HTTPS server could not listen on " + address_
                  + ":443 (it needs root or CAP_NET_BIND_SERVICE)";
}

LoopbackHttps::~LoopbackHttps()
{
    if (process_) {
        process_->kill();
        process_->waitForFinished(5'000);
    }
}

QUrl LoopbackHttps::url(const std::string& path) const
{
    return QUrl(QString::fromStdString("https://" + address_ + path));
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
        if (route.headStatus)
            entry.insert("headStatus", *route.headStatus);
        if (route.hangsUp)
            entry.insert("close", true);
        if (route.staysSilent)
            entry.insert("silent", true);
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
        requests.push_back({entry.value("method").toString().toStdString(), entry.value("path").toString().toStdString(),
                            entry.value("sent").toInteger()});
    }
    return requests;
}

} // namespace TestSupport

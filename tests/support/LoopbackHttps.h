#pragma once

#include "tests/support/TempDir.h"

#include <QUrl>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QProcess;

namespace TestSupport {

// A loopback HTTPS server (loopback_https.py) with a certificate from a
// throwaway authority that only the test trusts. By default on port 443 of an
// address of its own in 127.0.0.0/8, so its addresses carry no port, which
// needs root or CAP_NET_BIND_SERVICE: without it `running()` is false and
// `whyNot()` says so. On any port it listens on a free port of 127.0.0.1,
// with a certificate for 127.0.0.1 and localhost, and needs nothing.
class LoopbackHttps {
public:
    enum class Port { standard, any };

    struct Route {
        int status = 200;
        std::string body;                         // or:
        std::filesystem::path file;               // the body read from a file
        std::optional<long long> contentLength;   // stated; default the body's size
        bool stateLength = true;                  // false: no Content-Length, the body ends at close
        std::optional<long long> send;            // bytes of the body sent; default all
        std::string location;                     // for a redirect
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<long long> stream;          // bytes sent without a length instead of the body
        std::optional<int> headStatus;            // what a HEAD gets instead of `status`
        bool hangsUp = false;                     // closes the connection unanswered
        bool staysSilent = false;                 // answers nothing for a minute
        std::optional<double> trickle;            // seconds between the body's bytes, sent one at a time

        static Route text(std::string body);
        static Route fromFile(std::filesystem::path file);
        static Route redirect(int status, std::string location);
        static Route answer(int status, std::string body = {});
        static Route streaming(long long bytes);
        static Route hangingUp();
        static Route silent();
        Route& stating(long long length);
        Route& withoutLength();
        Route& sendingOnly(long long bytes);
        Route& answeringHead(int status);
        Route& withHeader(std::string name, std::string value);
        Route& trickling(double secondsPerByte);
    };

    struct Request {
        std::string method;
        std::string path;
        long long sent = 0;  // body bytes the server wrote
        std::vector<std::pair<std::string, std::string>> headers;

        // The value of that header, compared without case; empty when absent.
        std::string header(const std::string& name) const;
        bool hasHeader(const std::string& name) const;
    };

    explicit LoopbackHttps(Port port = Port::standard);
    ~LoopbackHttps();
    LoopbackHttps(const LoopbackHttps&) = delete;
    LoopbackHttps& operator=(const LoopbackHttps&) = delete;

    bool running() const { return running_; }
    const std::string& whyNot() const { return whyNot_; }

    int port() const { return port_; }
    // The address of `path`, on `host` when given (localhost on any port).
    QUrl url(const std::string& path, const std::string& host = {}) const;
    // The authority's certificate, PEM: the one to trust.
    const std::filesystem::path& authority() const { return authority_; }

    // Answers `path` so from the next request on.
    void route(const std::string& path, const Route& route);
    void clearRoutes();
    // The requests served so far, in order.
    std::vector<Request> requests() const;
    void clearRequests();

private:
    void writeRoutes() const;

    TempDir folder_;
    std::string address_;
    int port_ = 443;
    std::filesystem::path authority_;
    std::vector<std::pair<std::string, Route>> routes_;
    std::unique_ptr<QProcess> process_;
    bool running_ = false;
    std::string whyNot_;
};

} // namespace TestSupport

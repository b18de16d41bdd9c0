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

// A loopback HTTPS server (loopback_https.py) on port 443 of an address of
// its own in 127.0.0.0/8, so its addresses carry no port, with a certificate
// from a throwaway authority that only the test trusts. Binding port 443
// needs root or CAP_NET_BIND_SERVICE: without it `running()` is false and
// `whyNot()` says so.
class LoopbackHttps {
public:
    struct Route {
        int status = 200;
        std::string body;                         // or:
        std::filesystem::path file;               // the body read from a file
        std::optional<long long> contentLength;   // stated; default the body's size
        bool stateLength = true;                  // false: no Content-Length, the body ends at close
        std::optional<long long> send;            // bytes of the body sent; default all
        std::string location;                     // for a redirect
        std::optional<int> headStatus;            // what a HEAD gets instead of `status`
        bool hangsUp = false;                     // closes the connection unanswered
        bool staysSilent = false;                 // answers nothing for a minute

        static Route text(std::string body);
        static Route fromFile(std::filesystem::path file);
        static Route redirect(int status, std::string location);
        static Route hangingUp();
        static Route silent();
        Route& stating(long long length);
        Route& withoutLength();
        Route& sendingOnly(long long bytes);
        Route& answeringHead(int status);
    };

    struct Request {
        std::string method;
        std::string path;
        long long sent = 0;  // body bytes the server wrote
    };

    LoopbackHttps();
    ~LoopbackHttps();
    LoopbackHttps(const LoopbackHttps&) = delete;
    LoopbackHttps& operator=(const LoopbackHttps&) = delete;

    bool running() const { return running_; }
    const std::string& whyNot() const { return whyNot_; }

    QUrl url(const std::string& path) const;
    // The authority's certificate, PEM: the one to trust.
    const std::filesystem::path& authority() const { return authority_; }

    // Answers `path` so from the next request on.
    void route(const std::string& path, const Route& route);
    // The requests served so far, in order.
    std::vector<Request> requests() const;

private:
    void writeRoutes() const;

    TempDir folder_;
    std::string address_;
    std::filesystem::path authority_;
    std::vector<std::pair<std::string, Route>> routes_;
    std::unique_ptr<QProcess> process_;
    bool running_ = false;
    std::string whyNot_;
};

} // namespace TestSupport

#include "SonivetApp/instance/InstanceClient.h"

#include "SonivetApp/instance/InstanceMessage.h"
#include "SonivetApp/instance/InstancePeer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace SonivetApp {

std::filesystem::path instanceSocket(const std::filesystem::path& folder)
{
    return folder / "sonivet-instance";
}

} // namespace SonivetApp

namespace SonivetApp::InstanceClient {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds retryStep{50}; // between attempts to connect
// For the answer, which the running instance gives as soon as it has the
// message, even while a modal panel holds the documents back.
constexpr milliseconds answerTimeout{10'000};

// Closes the socket however the hand-off ends.
class Connection {
public:
    explicit Connection(int descriptor) : descriptor_(descriptor) { }
    ~Connection()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// Non-blocking, so a server whose queue is full is tried again, not waited on.
int connectOnce(const std::filesystem::path& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& name = socketPath.native();
    if (name.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor >= 0 && connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return descriptor;
    if (descriptor >= 0)
        close(descriptor);
    return -1;
}

int connectWithin(const std::filesystem::path& socketPath, Clock::time_point deadline)
{
    for (;;) {
        if (const int descriptor = connectOnce(socketPath); descriptor >= 0)
            return descriptor;
        const auto now = Clock::now();
        if (now >= deadline)
            return -1;
        std::this_thread::sleep_for(std::min<Clock::duration>(retryStep, deadline - now));
    }
}

// Waits until the socket is ready for `events`; false once the deadline passed.
bool ready(int descriptor, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wanted{descriptor, events, 0};
        const int n = poll(&wanted, 1, int(left.count()));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

bool sendAll(int descriptor, const std::string& bytes, Clock::time_point deadline)
{
    for (size_t sent = 0; sent < bytes.size();) {
        if (!ready(descriptor, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL: an instance that went away is an answer missing, not a SIGPIPE.
        const ssize_t n = send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        sent += size_t(std::max<ssize_t>(n, 0));
    }
    return true;
}

bool answered(int descriptor, Clock::time_point deadline)
{
    char answer;
    while (ready(descriptor, POLLIN, deadline)) {
        const ssize_t n = recv(descriptor, &answer, 1, MSG_DONTWAIT);
        if (n == 1)
            return true;
        if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return false;
    }
    return false;
}

} // namespace

Outcome handOff(const std::filesystem::path& socketPath, const std::vector<std::filesystem::path>& documents,
                milliseconds connectWait)
{
    const Connection connection(connectWithin(socketPath, Clock::now() + connectWait));
    if (connection.descriptor() < 0)
        return Outcome::nobodyListens;
    if (!peerIsThisUser(connection.descriptor()))
        return Outcome::noAnswer;
    const auto deadline = Clock::now() + answerTimeout;
    if (!sendAll(connection.descriptor(), InstanceMessage::encode(documents), deadline) ||
        !answered(connection.descriptor(), deadline))
        return Outcome::noAnswer;
    return Outcome::answered;
}

int exitStatus(Outcome outcome)
{
    if (outcome == Outcome::answered)
        return 0;
    std::fputs("Sonivet is already running but does not answer.\n", stderr);
    return 1;
}

} // namespace SonivetApp::InstanceClient

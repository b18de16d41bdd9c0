#include "SonivetApp/instance/InstanceClient.h"

#include "SonivetApp/instance/InstanceMessage.h"
#include "SonivetApp/instance/InstancePeer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace SonivetApp::InstanceClient {

namespace {

constexpr int retryStep = 50;  // ms between attempts to connect
// ms for the answer, which the running instance gives as soon as it has the
// message, even while a modal panel holds the documents back.
constexpr int answerTimeout = 10'000;

bool connectWithin(QLocalSocket& socket, const QString& name, QDeadlineTimer deadline)
{
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(std::min<qint64>(retryStep, deadline.remainingTime()));
    }
}

} // namespace

Outcome handOff(const std::filesystem::path& socketPath, const std::vector<std::filesystem::path>& documents,
                std::chrono::milliseconds connectWait)
{
    QLocalSocket socket;
    if (!connectWithin(socket, QFile::decodeName(socketPath.c_str()), QDeadlineTimer(connectWait)))
        return Outcome::nobodyListens;
    if (!peerIsThisUser(socket.socketDescriptor()))
        return Outcome::noAnswer;
    socket.write(InstanceMessage::encode(documents));
    const QDeadlineTimer answer(answerTimeout);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(answer.remainingTime())))
            return Outcome::noAnswer;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(answer.remainingTime())))
            return Outcome::noAnswer;
    }
    return Outcome::answered;
}

bool anyoneListens(const std::filesystem::path& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& name = socketPath.native();
    if (name.size() >= sizeof address.sun_path)
        return true; // only Qt's own connection can tell
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return true;
    const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
}

int exitStatus(Outcome outcome)
{
    if (outcome == Outcome::answered)
        return 0;
    std::fputs("Sonivet is already running but does not answer.\n", stderr);
    return 1;
}

} // namespace SonivetApp::InstanceClient

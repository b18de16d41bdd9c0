#include "SonivetApp/instance/InstanceClient.h"

#include "SonivetApp/instance/InstanceMessage.h"
#include "SonivetApp/instance/InstancePeer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>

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

int exitStatus(Outcome outcome)
{
    if (outcome == Outcome::answered)
        return 0;
    std::fputs("Sonivet is already running but does not answer.\n", stderr);
    return 1;
}

} // namespace SonivetApp::InstanceClient

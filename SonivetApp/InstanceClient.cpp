#include "SonivetApp/InstanceClient.h"

#include "SonivetApp/InstanceMessage.h"
#include "SonivetApp/InstancePeer.h"

#include "Platform/Desktop/PathText.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

namespace SonivetApp::InstanceClient {

namespace {

constexpr int connectTimeout = 5'000;  // ms: the holder may still be starting
constexpr int retryStep = 50;          // ms between attempts to connect
// ms for the answer: the running instance holds a hand-off back while a modal
// panel is open, and opens the documents once it closes even if this launch
// has given up by then.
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

bool handOff(const std::filesystem::path& socketPath, const std::vector<std::filesystem::path>& documents)
{
    QLocalSocket socket;
    if (!connectWithin(socket, Desktop::pathText(socketPath), QDeadlineTimer(connectTimeout)))
        return false;
    if (!peerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write(InstanceMessage::encode(documents));
    const QDeadlineTimer answer(answerTimeout);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(answer.remainingTime())))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(answer.remainingTime())))
            return false;
    }
    return true;
}

} // namespace SonivetApp::InstanceClient

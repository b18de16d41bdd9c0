#include "SonivetApp/Shell/InstanceServer.h"

#include "SonivetApp/instance/InstanceMessage.h"
#include "SonivetApp/instance/InstancePeer.h"

#include "Platform/Desktop/PathText.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace SonivetApp {

namespace {

constexpr int messageTimeout = 5'000;  // ms for a peer's whole message
constexpr int waitStep = 100;          // ms between looks at a modal panel or nested loop

void drop(QLocalSocket* peer)
{
    peer->abort();
    peer->deleteLater();
}

// A modal panel or alert runs its own event loop, and a window-modal sheet
// blocks the window: a mode switch now would stop Live under either.
bool handOffMustWait()
{
    return QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1;
}

} // namespace

InstanceServer::InstanceServer(HandOff handOff, QObject* parent)
    : QObject(parent), handOff_(std::move(handOff)), server_(new QLocalServer(this)), retry_(new QTimer(this))
{
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
    retry_->setSingleShot(true);
    retry_->setInterval(waitStep);
    connect(retry_, &QTimer::timeout, this, &InstanceServer::deliverPending);
}

bool InstanceServer::listen(const std::filesystem::path& socket)
{
    // Only the lock's holder gets here, so a socket file there is a dead holder's.
    // No socket options: with them Qt removes even a live server's name.
    const QString name = Desktop::pathText(socket);
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

QString InstanceServer::errorString() const
{
    return server_->errorString();
}

void InstanceServer::accept()
{
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!peerIsThisUser(int(peer->socketDescriptor()))) {
            drop(peer);
            continue;
        }
        auto* deadline = new QTimer(peer);
        deadline->setSingleShot(true);
        // A coarse timer may fire up to 5 % early; a peer gets its whole 5 s.
        deadline->setTimerType(Qt::PreciseTimer);
        connect(deadline, &QTimer::timeout, peer, [peer] { drop(peer); });
        deadline->start(messageTimeout);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer, deadline] { read(peer, deadline); });
        read(peer, deadline);  // what arrived with the connection
    }
}

void InstanceServer::read(QLocalSocket* peer, QTimer* deadline)
{
    const QByteArray header = peer->peek(InstanceMessage::headerSize);
    const auto length = InstanceMessage::announcedLength({header.constData(), size_t(header.size())});
    if (!length)
        return;
    if (*length > InstanceMessage::maxLength)
        return drop(peer);
    const qint64 whole = InstanceMessage::headerSize + qint64(*length);
    if (peer->bytesAvailable() < whole)
        return;
    const QByteArray message = peer->read(whole);
    const auto documents = InstanceMessage::decode({message.constData(), size_t(message.size())});
    if (!documents || peer->bytesAvailable() > 0)
        return drop(peer);
    disconnect(peer, &QLocalSocket::readyRead, this, nullptr);
    deadline->stop();
    peer->write("\1", 1);
    peer->disconnectFromServer();  // after the answer is written
    pending_.push_back(*documents);
    deliverPending();
}

void InstanceServer::deliverPending()
{
    // A hand-off may open a panel of its own: the rest wait for it to close.
    while (!pending_.empty() && !handOffMustWait()) {
        const auto documents = std::move(pending_.front());
        pending_.erase(pending_.begin());
        handOff_(documents);
    }
    if (!pending_.empty())
        retry_->start();
}

} // namespace SonivetApp

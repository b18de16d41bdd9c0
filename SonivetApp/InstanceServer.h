#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace SonivetApp {

// The running instance's end of a hand-off. It serves any number of later
// launches at once, each with its message; a peer of another user, a
// malformed or oversized message, or one not whole after 5 s is dropped.
// A whole message is handed off, then answered with one byte. While a modal
// panel or a nested event loop runs, the hand-off waits: switching the mode
// there would pull a view from under it.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    using HandOff = std::function<void(const std::vector<std::filesystem::path>&)>;

    explicit InstanceServer(HandOff handOff, QObject* parent = nullptr);

    // Removes a socket left by a holder that is gone and listens in its place.
    bool listen(const std::filesystem::path& socket);
    // Why listening failed.
    QString errorString() const;

private:
    void accept();
    void read(QLocalSocket* peer, QTimer* deadline);
    void deliver(QLocalSocket* peer, const std::vector<std::filesystem::path>& documents);

    HandOff handOff_;
    QLocalServer* server_;
};

} // namespace SonivetApp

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
// A whole message is answered at once with one byte and queued. While a modal
// panel or a nested event loop runs, the queue waits: switching the mode there
// would pull a view from under it. The later launch need not wait with it.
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
    void deliverPending();

    HandOff handOff_;
    QLocalServer* server_;
    std::vector<std::vector<std::filesystem::path>> pending_;  // in the order they came
    QTimer* retry_;
};

} // namespace SonivetApp

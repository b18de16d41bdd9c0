#pragma once

#include "Vantro/Model/LiveHost.h"

#include <QObject>

#include <filesystem>
#include <optional>

namespace SonivetApp {

// The Files side's handle on Live mode. Until Live itself exists this keeps
// only what the Files side can see of it: whether Live is active and which
// file it was asked to play. Main thread only.
class LiveController : public QObject {
    Q_OBJECT
public:
    LiveController(Vantro::LiveHost host, bool persist, QObject* parent = nullptr);

    const Vantro::LiveHost& host() const { return host_; }
    bool isActive() const { return active_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }

    // Activates Live; does nothing when it is active already.
    void start();
    // Deactivates Live; does nothing when it is not active.
    void stop();
    // Makes the file Live's input source. A file is never restored as the
    // source at the next launch, so the stored source goes back to the demo.
    void openFile(const std::filesystem::path& url);

signals:
    void started();
    void stopped();
    void fileOpened();

private:
    Vantro::LiveHost host_;
    bool persist_;
    bool active_ = false;
    std::optional<std::filesystem::path> file_;
};

} // namespace SonivetApp

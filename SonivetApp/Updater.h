#pragma once

#include <QObject>

namespace SonivetApp {

// The application's one updater. Until the update framework is built it
// checks nothing: the scheduled checks do not run, and a manual check says so.
class Updater : public QObject {
    Q_OBJECT
public:
    // Made on the first call, whether the launch or "Check for Updates…" asks first.
    static Updater& shared();
    // How many updaters this process has made: one at most.
    static int made();

    // Tells the user that checking for updates is not built yet.
    void checkForUpdates();

private:
    Updater();
};

} // namespace SonivetApp

#pragma once

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <vector>

namespace SonivetApp {

class AppModel;

// The process's one Files model, set by the entry and never cleared; it reads
// as none once the model is gone.
QPointer<AppModel>& sharedAppModel();

// Turns the application's events into calls on the Files model, the Live
// controller and the updater. It reaches the model only through
// sharedAppModel, read in each call, and does nothing once that is none.
// Closing the last window quits (Qt's default, left as it is).
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The process's one delegate, made on the first call; it shuts Live down
    // when the application is about to quit.
    static AppDelegate& shared();

    // The window is up and the event loop about to run: the updater is made.
    void applicationDidFinishLaunching();
    // Documents given on the command line or handed over by a later launch:
    // Files mode first, then the files, in the order given.
    void openDocuments(const std::vector<std::filesystem::path>& documents);
    // Quitting, however it came about: Live saves its setup and releases the hardware.
    void applicationWillTerminate();

private:
    AppDelegate();
};

} // namespace SonivetApp

/*
 * Starts the main window and lets later launches feed into it. Documents from the command line and
 * from later launches both go through AppDelegate::openDocuments, after launch() has set the
 * shared model.
 */
#include "SonivetApp/Shell/Launch.h"

#include "SonivetApp/Shell/AppDelegate.h"
#include "SonivetApp/Files/AppModel.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace SonivetApp {

namespace {
// ms the window manager gets to grant an activation before the window asks for attention.
constexpr int activationWait = 500;
} // namespace

std::unique_ptr<MainWindow> launch(AppModel& model, const std::vector<std::filesystem::path>& documents)
{
    sharedAppModel() = &model;
    AppDelegate& delegate = AppDelegate::shared();
    auto window = std::make_unique<MainWindow>(model);
    window->show();
    if (!documents.empty())
        delegate.openDocuments(documents);
    delegate.applicationDidFinishLaunching();
    return window;
}

std::unique_ptr<InstanceServer> serveLaterLaunches(MainWindow& window, const std::filesystem::path& socket)
{
    // The handler keeps a reference to the window, so the server must go before the window does.
    auto server = std::make_unique<InstanceServer>([&window](const std::vector<std::filesystem::path>& documents) {
        if (!documents.empty())
            AppDelegate::shared().openDocuments(documents);
        bringForward(window);
    });
    // A failed listen is only reported: the caller still gets a server, and this instance runs on
    // without hand-offs.
    if (!server->listen(socket))
        std::fprintf(stderr, "Sonivet cannot take later launches' files: %s\n",
                     qUtf8Printable(server->errorString()));
    return server;
}

void bringForward(QWidget& window)
{
    // Clears the minimized bit alone, so a maximized window comes back maximized.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    // The window manager grants or refuses the activation in its own time.
    QTimer::singleShot(activationWait, &window, [&window] {
        // The window is the timer's context, so this never runs once it is destroyed.
        if (!window.isActiveWindow())
            QApplication::alert(&window);
    });
}

} // namespace SonivetApp

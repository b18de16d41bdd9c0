// The sonivet application (sonivet-app, which the sonivet command becomes):
// one running instance per user, one Files model for the whole process, the
// main window, documents named on the command line or handed over by later
// launches, and Live shut down however the process quits.

#include "Platform/Desktop/LazyIcon.h"
#include "Platform/Desktop/ToolbarArrowStyle.h"
#include "Platform/Language/Language.h"
#include "Platform/Updates/Relaunch.h"
#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Shell/InstanceLock.h"
#include "SonivetApp/Shell/Launch.h"
#include "SonivetApp/Shell/QuitSignals.h"
#include "SonivetApp/instance/InstanceClient.h"
#include "Vantro/Model/LiveController.h"

#include <QApplication>
#include <QIcon>

namespace {

// The application's life once this launch holds the instance: the model, the
// window and the listener for later launches, until the event loop ends.
int run(const SonivetApp::InstanceLock& instance, const std::vector<std::filesystem::path>& documents)
{
    SonivetApp::quitOnSignals();
    Vantro::LiveController::configure(QStringLiteral("Sonivet"), QStringLiteral("Sonivet"));
    SonivetApp::AppModel model(true);
    const auto window = SonivetApp::launch(model, documents);
    // Without the lock (no runtime folder to write) the application runs on its own.
    const auto server = instance.holder() ? SonivetApp::serveLaterLaunches(*window, instance.socketPath()) : nullptr;
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Sonivet"));
    QApplication::setApplicationName(QStringLiteral("Sonivet"));
    // The product name shown for the application; the main window still sets
    // its whole title ("EBU R 128 — Sonivet"), as not every window system adds it.
    QApplication::setApplicationDisplayName(QStringLiteral("Sonivet"));
    // Ties the windows to sonivet.desktop, its name and icon.
    QApplication::setDesktopFileName(QStringLiteral("sonivet"));
    QApplication::setApplicationVersion(QStringLiteral(SONIVET_VERSION));
    QApplication::setStyle(new Desktop::ToolbarArrowStyle(QApplication::style()->name()));
    // Read when a window system first asks for it, so a desktop that shows no
    // window icons never loads the SVG reader.
    QApplication::setWindowIcon(Desktop::lazyIcon([] { return QIcon(QStringLiteral(":/SonivetApp/sonivet.svg")); }));
    // Sonivet comes in English alone, so the modules with texts of their own speak it too.
    Language::setHostLocalizations({QStringLiteral("en")});
    const auto documents = SonivetApp::commandLineDocuments(argc, argv);

    int status = 0;
    {
        // Decided before the model and any window exist: a later launch only hands its documents over.
        const SonivetApp::InstanceLock instance(SonivetApp::InstanceLock::userFolder());
        if (instance.heldElsewhere())
            return SonivetApp::InstanceClient::exitStatus(SonivetApp::InstanceClient::handOff(
                instance.socketPath(), documents, SonivetApp::InstanceClient::startWait));
        status = run(instance, documents);
    }
    // Live, the window, the listener and the lock are gone by now, so an
    // installed update's relaunch, under this same process id, starts afresh.
    Updates::relaunchIfInstalled();
    return status;
}

// The sonivet application: one Files model for the whole process, the main
// window, documents named on the command line, and Live shut down on quitting.

#include "SonivetApp/AppModel.h"
#include "SonivetApp/Launch.h"
#include "Vantro/Model/LiveController.h"

#include <QApplication>
#include <QIcon>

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
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/SonivetApp/sonivet.svg")));

    Vantro::LiveController::configure(QStringLiteral("Sonivet"), QStringLiteral("Sonivet"));
    SonivetApp::AppModel model(true);
    const auto window = SonivetApp::launch(model, SonivetApp::commandLineDocuments(argc, argv));
    return QApplication::exec();
}

// The sonivet application: one Files model for the whole process, the main
// window, documents named on the command line, and Live shut down on quitting.

#include "SonivetApp/AppModel.h"
#include "SonivetApp/MainWindow.h"
#include "SonivetApp/PathText.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Sonivet"));
    QApplication::setApplicationName(QStringLiteral("Sonivet"));
    // Window titles end in the product name: "EBU R 128 — Sonivet".
    QApplication::setApplicationDisplayName(QStringLiteral("Sonivet"));
    // Ties the windows to sonivet.desktop, its name and icon.
    QApplication::setDesktopFileName(QStringLiteral("sonivet"));

    SonivetApp::AppModel model(true);
    SonivetApp::MainWindow window(model);
    window.show();

    // Documents opened with the application arrive as arguments, the way the
    // file manager hands them over: Files mode first, then the files.
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty()) {
        std::vector<std::filesystem::path> documents;
        for (const QString& argument : arguments)
            documents.push_back(std::filesystem::absolute(SonivetApp::textPath(argument)));
        model.setMode(SonivetApp::Mode::files);
        model.add(documents);
    }

    // Closing the last window quits; quitting shuts Live down before the model goes.
    QObject::connect(&app, &QApplication::aboutToQuit, &model, [&model] { model.live().stop(); });
    return QApplication::exec();
}

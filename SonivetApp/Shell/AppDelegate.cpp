/*
 * Passes launch, document and quit events on to the Files model, Live and the updater, looking the
 * model up afresh in each call because it may be gone by then.
 */
#include "SonivetApp/Shell/AppDelegate.h"

#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Shell/Updater.h"

#include <QCoreApplication>

namespace SonivetApp {

QPointer<AppModel>& sharedAppModel()
{
    static QPointer<AppModel> model;
    return model;
}

AppDelegate& AppDelegate::shared()
{
    // A child of the application, which outlives every quit it reports.
    static AppDelegate* delegate = new AppDelegate;
    return *delegate;
}

// The application object must exist before the first call to shared(), since it is both the parent
// and the sender here.
AppDelegate::AppDelegate() : QObject(QCoreApplication::instance())
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &AppDelegate::applicationWillTerminate);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The result is dropped on purpose; the call is made to create the updater.
    if (sharedAppModel())
        Updater::shared();
}

void AppDelegate::openDocuments(const std::vector<std::filesystem::path>& documents)
{
    AppModel* model = sharedAppModel();
    if (!model)
        return;
    model->setMode(Mode::files);
    model->add(documents);
}

void AppDelegate::applicationWillTerminate()
{
    if (AppModel* model = sharedAppModel())
        model->live().shutdown();
}

} // namespace SonivetApp

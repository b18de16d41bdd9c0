#include "SonivetApp/Shell/WindowKeys.h"

#include "SonivetApp/Shell/AppDelegate.h"
#include "SonivetApp/Files/AppModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

#include <functional>

namespace SonivetApp {

namespace {

void addKey(QWidget& window, const QKeySequence& key, std::function<void()> act)
{
    auto* action = new QAction(&window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, std::move(act));
    window.addAction(action);
}

} // namespace

void addWindowKeys(QWidget& window)
{
    addKey(window, QKeySequence(Qt::Key_F1), [] {
        if (AppModel* model = sharedAppModel()) {
            model->setHelpPage(HelpPage::files(FilesTopic::start));
            model->raiseHelpRequest();
        }
    });
    for (const QKeySequence& close : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)})
        addKey(window, close, [&window] { window.close(); });
    addKey(window, QKeySequence(Qt::CTRL | Qt::Key_Q), [] { QCoreApplication::quit(); });
    // The settings window holds Live's tab alone for now, as the main window's "Settings…" opens it.
    addKey(window, QKeySequence(Qt::CTRL | Qt::Key_Comma), [] {
        if (AppModel* model = sharedAppModel())
            model->openSettings();
    });
}

} // namespace SonivetApp

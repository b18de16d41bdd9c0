/*
 * Builds the main window around a RootView, whose title it copies at the start and again on each
 * titleChanged.
 */
#include "SonivetApp/Shell/MainWindow.h"

#include "SonivetApp/Shell/AppCommands.h"
#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Files/FilesView.h"
#include "SonivetApp/Shell/RootView.h"

#include "Platform/Desktop/DialogPanels.h"
#include "SonivetKit/AudioTypes.h"

namespace SonivetApp {

MainWindow::MainWindow(AppModel& model, QWidget* parent)
    : QMainWindow(parent), root_(new RootView(model, this)), commands_(new AppCommands(model, *this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(root_->title());
    // Set on the root view, not the window, so the menu bar's height comes on top of the 640.
    root_->setMinimumSize(1080, 640);
    setCentralWidget(root_);
    resize(1280, 800);
    connect(root_, &RootView::titleChanged, this, [this] { setWindowTitle(root_->title()); });
    Desktop::installDialogPanels(model.panels, this, SonivetKit::AudioTypes::extensions());
}

} // namespace SonivetApp

#include "SonivetApp/MainWindow.h"

#include "SonivetApp/AppModel.h"
#include "SonivetApp/FilesView.h"
#include "SonivetApp/RootView.h"

#include "Platform/Desktop/DialogPanels.h"
#include "Vantro/Controls/LiveCommands.h"

#include <QMenuBar>

namespace SonivetApp {

MainWindow::MainWindow(AppModel& model, QWidget* parent) : QMainWindow(parent), root_(new RootView(model, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(root_->title());
    root_->setMinimumSize(1080, 640);
    setCentralWidget(root_);
    resize(1280, 800);
    connect(root_, &RootView::titleChanged, this, [this] { setWindowTitle(root_->title()); });
    Desktop::installDialogPanels(model.panels, this);

    QAction* settings = menuBar()->addMenu(tr("Edit"))->addAction(tr("Settings…"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QAction::triggered, &model, [&model] { model.openSettings(QStringLiteral("live")); });

    // Live's menus stand in the bar in both modes; only in Live do they act.
    auto* live = new Vantro::LiveCommands(model.live(), model.mode() == Mode::live, *menuBar());
    connect(&model, &AppModel::modeChanged, live, [live, &model] { live->setActive(model.mode() == Mode::live); });
}

} // namespace SonivetApp

#include "SonivetApp/MainWindow.h"

#include "SonivetApp/AppModel.h"
#include "SonivetApp/DialogPanels.h"
#include "SonivetApp/FilesView.h"
#include "SonivetApp/RootView.h"

namespace SonivetApp {

MainWindow::MainWindow(AppModel& model, QWidget* parent) : QMainWindow(parent), root_(new RootView(model, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Sonivet"));
    root_->setMinimumSize(1080, 640);
    setCentralWidget(root_);
    resize(1280, 800);
    connect(root_, &RootView::titleChanged, this, &QWidget::setWindowTitle);
    if (root_->filesView())
        setWindowTitle(root_->filesView()->title());
    installDialogPanels(model, this);
}

} // namespace SonivetApp

/*
 * Hosts a HelpView in a top-level window that present() can show again at will.
 */
#include "SonivetApp/Shell/HelpWindow.h"

#include "SonivetApp/Shell/HelpView.h"

#include <QVBoxLayout>

namespace SonivetApp {

HelpWindow::HelpWindow(AppModel& model) : view_(new HelpView(model, this))
{
    setObjectName(QStringLiteral("help"));
    setWindowTitle(tr("Sonivet Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout hands the view's 720 × 460 minimum on to the window, which sets none itself.
    layout->addWidget(view_);
    resize(860, 600);
}

void HelpWindow::present()
{
    show();
    raise();
    activateWindow();
}

} // namespace SonivetApp

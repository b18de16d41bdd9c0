#include "Vantro/Controls/LiveCommands.h"

#include "Vantro/Controls/LiveMenus.h"
#include "Vantro/Model/LiveController.h"

#include <QMenu>
#include <QMenuBar>

namespace Vantro {

namespace {

// The bar's View menu, whatever mnemonic its title carries; none when it has none.
QMenu* viewMenu(const QMenuBar& bar)
{
    for (QAction* action : bar.actions())
        if (QMenu* menu = action->menu(); menu && menu->title().remove(QLatin1Char('&')) == LiveCommands::tr("View"))
            return menu;
    return nullptr;
}

} // namespace

LiveCommands::LiveCommands(LiveController& controller, bool active, QMenuBar& bar)
    : QObject(&bar), menus_(new LiveMenus(controller.model(), active, &bar))
{
    QMenu* view = viewMenu(bar);
    if (!view)
        view = bar.addMenu(tr("View"));
    const QList<QAction*> present = view->actions();
    view->insertActions(present.isEmpty() ? nullptr : present.first(), menus_->viewGroup());
    bar.addMenu(menus_->scopeMenu());
    bar.addMenu(menus_->generatorMenu());
}

bool LiveCommands::active() const
{
    return menus_->active();
}

void LiveCommands::setActive(bool active)
{
    menus_->setActive(active);
}

} // namespace Vantro

/*
 * Builds one LiveMenus on the controller's model and places its actions and menus in the bar. The
 * active flag is kept there alone; both accessors pass straight through to it.
 */
#include "Vantro/Controls/LiveCommands.h"

#include "Vantro/Controls/LiveMenus.h"
#include "Vantro/Model/LiveController.h"

#include <QMenu>
#include <QMenuBar>

namespace Vantro {

LiveCommands::LiveCommands(LiveController& controller, bool active, QMenuBar& bar, QMenu& view, QAction* viewBefore)
    : QObject(&bar), menus_(new LiveMenus(controller.model(), active, &bar))
{
    view.insertActions(viewBefore, menus_->viewGroup());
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

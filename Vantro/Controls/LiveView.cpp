/*
 * Fills the widget from edge to edge with a RootView made over the controller's model; the layout
 * adds no margins.
 */
#include "Vantro/Controls/LiveView.h"

#include "Vantro/Controls/RootView.h"
#include "Vantro/Model/LiveController.h"

#include <QVBoxLayout>

namespace Vantro {

LiveView::LiveView(LiveController& controller, QWidget* parent)
    : QWidget(parent), root_(new RootView(controller.model(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root_);
}

} // namespace Vantro

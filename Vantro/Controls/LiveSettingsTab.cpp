#include "Vantro/Controls/LiveSettingsTab.h"

#include "Vantro/Controls/LiveSettingsForm.h"

namespace Vantro {

LiveSettingsTab::LiveSettingsTab(LiveController& controller, QWidget* parent)
    : QScrollArea(parent), form_(new LiveSettingsForm(controller))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(form_);
}

} // namespace Vantro

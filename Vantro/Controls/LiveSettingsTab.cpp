/*
 * Puts a new settings form in a frameless scroll area; setWidget takes ownership, so the form is
 * made without a parent.
 */
#include "Vantro/Controls/LiveSettingsTab.h"

#include "Vantro/Controls/LiveSettingsForm.h"

#include "Platform/Desktop/PanelWheel.h"

namespace Vantro {

LiveSettingsTab::LiveSettingsTab(LiveController& controller, QWidget* parent)
    : QScrollArea(parent), form_(new LiveSettingsForm(controller))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(form_);
    Desktop::wheelScrollsPanel(*this);
}

} // namespace Vantro

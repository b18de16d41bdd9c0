#include "Vantro/Controls/Inspector/InspectorView.h"

#include "Vantro/Controls/Inspector/AcquireCard.h"
#include "Vantro/Controls/Inspector/ChannelCard.h"
#include "Vantro/Controls/Inspector/CursorCard.h"
#include "Vantro/Controls/Inspector/GeneratorCard.h"
#include "Vantro/Controls/Inspector/ReferenceCard.h"
#include "Vantro/Controls/Inspector/SpectrumCard.h"
#include "Vantro/Controls/Inspector/TriggerCard.h"

#include "Platform/Desktop/PanelWheel.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace Vantro {

InspectorView::InspectorView(AppModel& model, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Its controls are the Tab stops, each scrolled into view as it takes the
    // focus; the column itself would be a stop with nothing to say.
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The column is made wide enough for its cards: it never scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The window's colour under the cards and past their ends, where a scroll
    // area would otherwise show no background of its own.
    viewport()->setBackgroundRole(QPalette::Window);

    auto* stack = new QWidget;
    stack->setBackgroundRole(QPalette::Window);
    auto* cards = new QVBoxLayout(stack);
    cards->setSpacing(12);
    cards->setContentsMargins(12, 12, 12, 12);
    cards->addWidget(new AcquireCard(model));
    cards->addWidget(new ChannelCard(model, 0));
    cards->addWidget(new ChannelCard(model, 1));
    cards->addWidget(new TriggerCard(model));
    cards->addWidget(new CursorCard(model));
    cards->addWidget(new SpectrumCard(model));
    cards->addWidget(new GeneratorCard(model));
    cards->addWidget(new ReferenceCard(model));
    // Past the last card the stack keeps its cards at their heights.
    cards->addStretch();
    setWidget(stack);
    Desktop::wheelScrollsPanel(*this);
}

int InspectorView::widthForCards() const
{
    return widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

} // namespace Vantro

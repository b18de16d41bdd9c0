/*
 * Builds the card once, then keeps it in step with the model. A click on a keep button only calls
 * the model; the rows change when the model emits referencesChanged and showReferences runs.
 * showKeepable follows the input state and decides whether channel 2 can be kept.
 */
#include "Vantro/Controls/Inspector/ReferenceCard.h"

#include "Platform/Desktop/TextStyle.h"
#include "Vantro/Controls/Inspector/ReferenceRow.h"
#include "Vantro/Components/RowsById.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Model/AppModel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>


namespace Vantro {

ReferenceCard::ReferenceCard(AppModel& model, QWidget* parent)
    : Card(tr("Reference traces"), Desktop::Symbol::squareOnSquareDashed, Desktop::tint(DisplayPalette::reference()),
           parent),
      model_(model), keep1_(new QPushButton(tr("Keep Channel 1"), this)),
      keep2_(new QPushButton(tr("Keep Channel 2"), this)),
      empty_(new Desktop::TintLabel(Desktop::secondaryTint(), this)), rows_(new QVBoxLayout)
{
    auto* keepRow = new QHBoxLayout;
    keepRow->addStretch();
    for (QPushButton* keep : {keep1_, keep2_}) {
        keep->setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
        keepRow->addWidget(keep);
    }
    keepRow->addStretch();
    empty_->setText(tr("Keep a trace to compare against later, like before and after a change."));
    empty_->setFont(Desktop::textFont(Desktop::TextStyle::caption, font()));
    empty_->setWordWrap(true);
    rows_->setContentsMargins(0, 0, 0, 0);
    content()->addLayout(keepRow);
    content()->addWidget(empty_);
    content()->addLayout(rows_);

    connect(keep1_, &QPushButton::clicked, this, [this] { model_.keepReference(0); });
    connect(keep2_, &QPushButton::clicked, this, [this] { model_.keepReference(1); });
    connect(&model_, &AppModel::referencesChanged, this, &ReferenceCard::showReferences);
    connect(&model_, &AppModel::inputStateChanged, this, &ReferenceCard::showKeepable);
    // The signals report later changes only, so both are called once here to show what the model
    // already holds.
    showReferences();
    showKeepable();
}

void ReferenceCard::showReferences()
{
    const auto& traces = model_.references();
    // The first callback makes a row for a trace, the second refreshes a row with its trace's
    // current name and visibility.
    followById(
        *rows_, shown_, traces,
        [this](const ScopeKit::ReferenceTrace& trace) { return new ReferenceRow(model_, trace, this); },
        [](ReferenceRow& row, const ScopeKit::ReferenceTrace& trace) { row.showTrace(trace); });
    empty_->setVisible(traces.empty());
}

void ReferenceCard::showKeepable()
{
    const InputState& input = model_.inputState();
    // Channel 2 is ruled out only while an input with fewer than two channels runs; a stopped
    // input leaves the button enabled whatever its channel count.
    keep2_->setEnabled(!input.isRunning() || input.channels >= 2);
}

} // namespace Vantro

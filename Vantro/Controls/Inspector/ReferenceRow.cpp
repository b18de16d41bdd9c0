#include "Vantro/Controls/Inspector/ReferenceRow.h"

#include "Vantro/Components/SymbolButton.h"
#include "Vantro/Model/AppModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTextDocument>

#include <algorithm>

namespace Vantro {

ReferenceRow::ReferenceRow(AppModel& model, const ScopeKit::ReferenceTrace& trace, QWidget* parent)
    : QWidget(parent), id_(trace.id), toggle_(new QCheckBox(this)),
      delete_(new SymbolButton(Desktop::Symbol::trash, {}, this))
{
    delete_->setAutoRaise(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toggle_);
    row->addStretch();
    row->addWidget(delete_);

    // The model inverts the stored flag; the toggle then shows what it holds,
    // also when the trace has gone meanwhile.
    connect(toggle_, &QCheckBox::toggled, this, [this, &model] {
        model.toggleReferenceVisibility(id_);
        const auto& traces = model.references();
        const auto trace = std::ranges::find(traces, id_, &ScopeKit::ReferenceTrace::id);
        const QSignalBlocker quiet(toggle_);
        toggle_->setChecked(trace != traces.end() && trace->visible);
    });
    // The card deletes this row later, when the model's list has changed.
    connect(delete_, &SymbolButton::clicked, this, [this, &model] { model.deleteReference(id_); });
    showTrace(trace);
}

void ReferenceRow::showTrace(const ScopeKit::ReferenceTrace& trace)
{
    // The check box reads mnemonics; a name is data, so its "&" stays a character.
    toggle_->setText(QString(trace.name).replace('&', "&&"));
    toggle_->setAccessibleName(trace.name);
    {
        const QSignalBlocker quiet(toggle_);
        toggle_->setChecked(trace.visible);
    }
    const QString deleteLabel = tr("Delete %1").arg(trace.name);
    delete_->setAccessibleName(deleteLabel);
    // A tooltip reads markup in any text that looks like it; the name is data.
    delete_->setToolTip(Qt::convertFromPlainText(deleteLabel));
}

} // namespace Vantro

/*
 * Stacks the readout widgets over a background filled in the palette's window colour, and hides
 * the cursor readouts while neither cursor kind is on. The children receive the same model; the
 * panel itself follows only setup changes, through refresh.
 */
#include "Vantro/Displays/ReadoutPanel.h"

#include "Vantro/Displays/CursorReadoutView.h"
#include "Vantro/Displays/MeasurementsTable.h"
#include "Vantro/Displays/ReadoutSync.h"
#include "Vantro/Displays/SafetyNote.h"
#include "Vantro/Displays/ScaleLine.h"
#include "Vantro/Model/AppModel.h"

#include <QBoxLayout>
#include <QPainter>

namespace Vantro {

ReadoutPanel::ReadoutPanel(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(8);
    stack->addWidget(new ScaleLine(model_, this));

    auto* readouts = new QHBoxLayout;
    readouts->setSpacing(12);
    cursors_ = new CursorReadoutView(model_, this);
    cursors_->setFixedWidth(300);
    readouts->addWidget(cursors_, 0, Qt::AlignTop);
    readouts->addWidget(new MeasurementsTable(model_, this), 0, Qt::AlignTop);
    // Takes up the spare width, so both readouts stay together at the left.
    readouts->addStretch(1);
    stack->addLayout(readouts);

    stack->addWidget(new SafetyNote(model_, this));

    connect(&model_, &AppModel::setupChanged, this, &ReadoutPanel::refresh);
    // The signal reports later changes only; this call sets the state for the setup already in
    // place.
    refresh();
}

void ReadoutPanel::refresh()
{
    const ScopeKit::Cursors& cursors = model_.setup().cursors;
    // One kind is enough to show the view.
    ReadoutSync::setShown(cursors_, cursors.showTime || cursors.showLevel);
}

void ReadoutPanel::paintEvent(QPaintEvent*)
{
    // Resolved when painted, so the panel follows a switch between light and dark.
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace Vantro

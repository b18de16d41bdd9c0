/*
 * Builds a menu whose items call the model's export methods directly, so the button does no
 * exporting itself; it only keeps the Bode item's enabled state in step with the model's points.
 */
#include "Vantro/Controls/ExportMenu.h"

#include "Vantro/Model/AppModel.h"

#include <QMenu>

namespace Vantro {

ExportMenu::ExportMenu(AppModel& model, QWidget* parent)
    : MenuButton(Desktop::Symbol::squareAndArrowUp, tr("Export"), parent), model_(model)
{
    QMenu* items = menu();
    AppModel* m = &model_;
    items->addAction(tr("Save Display Image…"), m, &AppModel::exportImage);
    items->addSeparator();
    items->addAction(tr("Trace as CSV…"), m, &AppModel::exportTraceCSV);
    items->addAction(tr("Spectrum as CSV…"), m, &AppModel::exportSpectrumCSV);
    bode_ = items->addAction(tr("Bode Sweep as CSV…"), m, &AppModel::exportBodeCSV);
    items->addAction(tr("Measurements as CSV…"), m, &AppModel::exportMeasurementsCSV);
    items->addSeparator();
    items->addAction(tr("PDF Report…"), m, &AppModel::exportPDFReport);

    const auto showBode = [this] { bode_->setEnabled(!model_.bodePoints().empty()); };
    connect(&model_, &AppModel::bodePointsChanged, this, showBode);
    // The signal reports later changes only; this call covers points the model already holds.
    showBode();
}

} // namespace Vantro

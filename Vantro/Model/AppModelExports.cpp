#include "Vantro/Model/AppModel.h"

namespace Vantro {

// The exports and the Bode sweep come with their own views; until then each
// says so, and does nothing else.

void AppModel::exportImage()
{
    setNotice(tr("Exporting images comes in a later version."));
}

void AppModel::exportTraceCSV()
{
    setNotice(tr("Exporting the trace as CSV comes in a later version."));
}

void AppModel::exportSpectrumCSV()
{
    setNotice(tr("Exporting the spectrum as CSV comes in a later version."));
}

void AppModel::exportBodeCSV()
{
    setNotice(tr("Exporting the Bode sweep as CSV comes in a later version."));
}

void AppModel::exportMeasurementsCSV()
{
    setNotice(tr("Exporting the measurements as CSV comes in a later version."));
}

void AppModel::exportPDFReport()
{
    setNotice(tr("PDF reports come in a later version."));
}

void AppModel::startBodeSweep()
{
    setNotice(tr("The Bode sweep comes in a later version."));
}

void AppModel::cancelBodeSweep()
{
    // No sweep task runs until the sweep comes, so there is none to cancel.
}

} // namespace Vantro

#include "Vantro/Model/AppModel.h"

namespace Vantro {

// The exports come with their own views; until then each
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

} // namespace Vantro

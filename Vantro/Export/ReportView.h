#pragma once

#include "ScopeKit/ScopeSetup.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

namespace Vantro {

class AppModel;

// The one-page report of the Live model: title, input and settings, both
// channels' calibration, the scope picture, the spectrum and Bode pictures when
// there are any, the measurements grid and a footnote, in light colours on a
// white US Letter page whatever the desktop's palette.
class ReportView {
public:
    static constexpr QSizeF pageSize{612, 792};

    explicit ReportView(const AppModel& model) : model_(model) {}

    // Draws the page, dated now, into a painter whose unit is the point.
    void paint(QPainter& painter) const;

private:
    const AppModel& model_;
};

// "1.00 ms/div · trigger Auto, channel 1, holdoff 0 s · FFT 8192".
QString reportSettingsLine(const ScopeKit::ScopeSetup& setup);

// The measurements as the report's grid and the CSV export lay them out: a title
// row ("Measurement", then each measured channel), then one row per measurement.
std::vector<QStringList> measurementCells(const AppModel& model);

} // namespace Vantro

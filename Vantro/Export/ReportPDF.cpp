/*
 * Turns a drawing callback into a one-page PDF and, for the report, sends that page through
 * ExportFile::write.
 */
#include "Vantro/Export/ReportPDF.h"

#include "Vantro/Export/ExportFile.h"
#include "Vantro/Export/ReportView.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace Vantro {

bool writePDFPage(QIODevice& device, QSizeF size, const std::function<void(QPainter&)>& draw)
{
    QPdfWriter writer(&device);
    // Size, margins and resolution come before begin(), which starts the first page with them.
    writer.setPageSize(QPageSize(size, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72); // a device unit is a point
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    draw(painter);
    return painter.end();
}

void renderPDF(const ReportView& view, const std::filesystem::path& path)
{
    ExportFile::write(path, [&view](QIODevice& device) {
        // A painter that can't begin need not leave an error text on the device, so the failure
        // brings its own.
        if (!writePDFPage(device, ReportView::pageSize, [&view](QPainter& painter) { view.paint(painter); }))
            throw ExportFile::Failure(
                QCoreApplication::translate("Vantro::ReportView", "The file couldn’t be saved.").toStdString());
        return true;
    });
}

} // namespace Vantro

#pragma once

#include <QSizeF>

#include <filesystem>
#include <functional>

class QIODevice;
class QPainter;

namespace Vantro {

class ReportView;

// One PDF page of that size in points, no margins, drawn by `draw` into the
// device. False when no painter could be begun on the page.
bool writePDFPage(QIODevice& device, QSizeF size, const std::function<void(QPainter&)>& draw);

// Writes the report as a one-page PDF at the path, through a save file so a
// failure leaves an earlier file of that name as it was. Throws
// ExportFile::Failure.
void renderPDF(const ReportView& view, const std::filesystem::path& path);

} // namespace Vantro

/*
 * Carries out the export commands: trace, spectrum, measurements and Bode points as CSV, the
 * display as PNG, the report as PDF. A command first makes sure there is something to save where
 * that can fail, then asks showSavePanel for a path and ends silently when none comes back. The
 * writing runs inside reportExport, which turns success or an ExportFile::Failure into the notice
 * the user sees.
 */
#include "Vantro/Model/AppModel.h"

#include "Vantro/Export/ExportFile.h"
#include "Vantro/Export/ReportPDF.h"
#include "Vantro/Export/ReportView.h"
#include "Vantro/Export/SnapshotView.h"
#include "Vantro/Model/LiveConfiguration.h"

#include "ScopeKit/CSV.h"

#include <QDateTime>
#include <QLocale>

namespace Vantro {
namespace {

using Desktop::ContentType;

// The display image: 1200 × 700 points at twice the pixels.
constexpr QSizeF imageSize{1200, 700};
constexpr double imageRatio = 2;

// In channel order: the CSV calls below pair these by position with the channels' data and
// calibrations.
std::vector<std::string> channelNames()
{
    return {AppModel::tr("Channel 1").toStdString(), AppModel::tr("Channel 2").toStdString()};
}

} // namespace

// Empty both when no panel function is installed and when the panel gives no path; callers treat
// the two alike.
std::optional<std::filesystem::path> AppModel::showSavePanel(const QString& kind, ContentType type)
{
    if (!panels.save)
        return std::nullopt;
    // Whatever is neither PNG nor PDF gets ".csv", so a further content type needs its own case
    // here.
    const char* extension = type == ContentType::png ? ".png" : type == ContentType::pdf ? ".pdf" : ".csv";
    const QString name = ExportFile::defaultName(kind, QDateTime::currentDateTimeUtc()) + extension;
    return panels.save(type, name.toStdString());
}

// Runs `write` before returning, so callers may capture their locals by reference. Only
// ExportFile::Failure becomes a notice; any other exception passes through to the caller and
// leaves the notice unset.
void AppModel::reportExport(const std::filesystem::path& path, const std::function<void()>& write)
{
    try {
        write();
    } catch (const ExportFile::Failure& failure) {
        setNotice(ExportFile::failedNotice(path, QString::fromStdString(failure.what())));
        return;
    }
    setNotice(ExportFile::savedNotice(path));
}

void AppModel::exportBodeCSV()
{
    // Checked before the panel opens, so nobody picks a file name for an empty sweep.
    if (bodePoints_.empty()) {
        setNotice(tr("Run a Bode sweep first."));
        return;
    }
    const auto path = showSavePanel(QStringLiteral("bode"), ContentType::commaSeparatedText);
    if (!path)
        return;
    const auto text = ScopeKit::CSV::bode(bodePoints_);
    reportExport(*path, [&] { ExportFile::write(*path, QByteArray::fromStdString(text)); });
}

void AppModel::exportImage()
{
    // Rendered before the panel opens: the picture is that of the moment of the command, and a
    // null image ends the export early.
    const QImage image = SnapshotView(*this, imageSize).render(imageRatio);
    if (image.isNull()) {
        setNotice(tr("Nothing to save yet."));
        return;
    }
    const auto path = showSavePanel(QStringLiteral("image"), ContentType::png);
    if (!path)
        return;
    reportExport(*path, [&] {
        ExportFile::write(*path, [&image](QIODevice& file) {
            // Thrown rather than returned as false, because false would report the device's error
            // text, which need not describe an encoding failure. The throw also skips the commit.
            if (!image.save(&file, "PNG"))
                throw ExportFile::Failure(tr("The image couldn’t be encoded as PNG.").toStdString());
            return true;
        });
    });
}

void AppModel::exportTraceCSV()
{
    // The frame of the moment the command was given, not of when the panel closes.
    const auto frame = engine_.acquirer.frame();
    if (!frame) {
        setNotice(tr("Nothing on screen to export yet."));
        return;
    }
    const auto path = showSavePanel(QStringLiteral("trace"), ContentType::commaSeparatedText);
    if (!path)
        return;
    // One flag per channel of the setup, in the same order as the names and calibrations.
    std::vector<bool> inverted;
    for (const auto& channel : setup_.channels)
        inverted.push_back(channel.invert);
    // Local time in the user's format, unlike the UTC time in the file name.
    const QString note = QStringLiteral("%1 · %2 · %3")
                             .arg(LiveConfiguration::productName(), sourceName(),
                                  QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    const auto text = ScopeKit::CSV::waveform(*frame, channelNames(), {channelCalibration(0), channelCalibration(1)},
                                              inverted, note.toStdString());
    reportExport(*path, [&] { ExportFile::write(*path, QByteArray::fromStdString(text)); });
}

void AppModel::exportSpectrumCSV()
{
    if (engine_.spectra().empty()) {
        setNotice(tr("Show the spectrum first (Scope and spectrum, or Spectrum), then export it."));
        return;
    }
    const auto path = showSavePanel(QStringLiteral("spectrum"), ContentType::commaSeparatedText);
    if (!path)
        return;
    const auto text = ScopeKit::CSV::spectrum(engine_.spectra(), channelNames(), engine_.sampleRate());
    reportExport(*path, [&] { ExportFile::write(*path, QByteArray::fromStdString(text)); });
}

void AppModel::exportMeasurementsCSV()
{
    const auto path = showSavePanel(QStringLiteral("measurements"), ContentType::commaSeparatedText);
    if (!path)
        return;
    const std::vector<QStringList> cells = measurementCells(*this);
    const auto utf8 = [](const QStringList& row) {
        std::vector<std::string> texts;
        for (const QString& cell : row)
            texts.push_back(cell.toStdString());
        return texts;
    };
    std::vector<std::vector<std::string>> rows;
    // Row 0 holds the column titles and goes to the table separately. measurementCells puts it
    // there unconditionally, so front() and begin() + 1 are valid even with no measurements.
    for (auto row = cells.begin() + 1; row != cells.end(); ++row)
        rows.push_back(utf8(*row));
    const auto text = ScopeKit::CSV::table(utf8(cells.front()), rows);
    reportExport(*path, [&] { ExportFile::write(*path, QByteArray::fromStdString(text)); });
}

void AppModel::exportPDFReport()
{
    const auto path = showSavePanel(QStringLiteral("report"), ContentType::pdf);
    if (!path)
        return;
    // The view is built after the path is chosen, so the report shows the state at that time.
    reportExport(*path, [&] { renderPDF(ReportView(*this), *path); });
}

} // namespace Vantro

// sonivet-check [--preset ID] [--dual-mono] [--csv FILE] [--pdf FILE] [--fix [--output-folder DIR]] PATH...
// Measures the audio files in PATH (folders with their subfolders) against a
// delivery preset and writes the CSV report, and on request the PDF report and
// fixed copies of the failing files. Exit status: 0 when every file passes, 1
// when any fails, has no reading or cannot be read, 2 for a usage error.
#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/MeasuringWidth.h"
#include "SonivetKit/Report.h"
#include "SonivetKit/ReportPdf.h"
#include "tools/sonivet-check/Fixing.h"
#include "tools/sonivet-check/MeasuringPool.h"
#include "tools/sonivet-check/Options.h"
#include "tools/sonivet-check/Progress.h"
#include "tools/sonivet-check/ReportOutput.h"

#include <QGuiApplication>

#include <cstdio>
#include <thread>

using namespace SonivetCheck;

namespace {

// The PDF report lays out text with the system's fonts, which takes a GUI
// application object; no window is ever shown, so it runs offscreen.
std::string pdfReport(const std::vector<SonivetKit::ReportRow>& rows, const SonivetKit::DeliverySpec& preset)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notes about its environment mean nothing to the user of a report tool.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "sonivet-check: %s\n", qPrintable(message));
    });
    int argc = 1;
    char name[] = "sonivet-check";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    return SonivetKit::Report::pdf(rows, preset, "Loudness report: " + preset.name, "Sonivet",
                                   std::chrono::system_clock::now());
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = parseOptions({argv + 1, argv + argc});
    } catch (const UsageError& error) {
        std::fprintf(stderr, "sonivet-check: %s\n%s", error.what(), usage().c_str());
        return 2;
    }

    std::vector<std::filesystem::path> files = SonivetKit::AudioTypes::collect(options.paths);
    if (files.empty()) {
        std::fputs("No audio files there. Sonivet reads WAV, AIFF, MP3, M4A/AAC, FLAC and CAF.\n", stderr);
        return 1;
    }

    std::vector<Measured> outcomes;
    {
        Progress progress(files.size());
        outcomes = measureFiles(files, options.dualMono, unsigned(SonivetKit::measuringWidth(int(std::thread::hardware_concurrency()))),
                                progress);
    }  // the progress line is cleared here

    std::vector<SonivetKit::ReportRow> rows = reportRows(outcomes);
    std::string fixMessage;
    if (options.fix)
        fixMessage = fixFiles(outcomes, rows, options.preset, options.outputFolder);

    int status = 0;
    try {
        writeReport(SonivetKit::Report::csv(rows, options.preset), options.csvPath);
        if (options.pdfPath)
            writeFileAtomically(*options.pdfPath, pdfReport(rows, options.preset));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sonivet-check: %s\n", error.what());
        status = 1;
    }
    if (!fixMessage.empty())
        std::fprintf(stderr, "%s\n", fixMessage.c_str());
    if (status != 0)
        return status;
    SonivetKit::Report::Counts counts = SonivetKit::Report::counts(rows, options.preset);
    return size_t(counts.pass) == rows.size() ? 0 : 1;
}

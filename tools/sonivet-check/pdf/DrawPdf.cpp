// The checker's PDF plugin (sonivet-check-pdf.so): the one part of the checker
// that loads Qt Gui, opened only when a PDF report is asked for.
#include "SonivetKit/ReportPdf.h"
#include "tools/sonivet-check/PdfReport.h"

#include <QGuiApplication>

#include <cstdio>

using namespace SonivetCheck;

// The PDF report lays out text with the system's fonts, which takes a GUI
// application object; no window is ever shown, so it runs offscreen.
extern "C" __attribute__((visibility("default"))) bool sonivetCheckDrawPdf(
    const std::vector<SonivetKit::ReportRow>& rows, const SonivetKit::DeliverySpec& preset, std::string& pdf,
    std::string& error)
{
    static_assert(std::is_same_v<decltype(sonivetCheckDrawPdf), DrawPdf>);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notes about its environment mean nothing to the user of a report tool.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "sonivet-check: %s\n", qPrintable(message));
    });
    try {
        int argc = 1;
        char name[] = "sonivet-check";
        char* argv[] = {name, nullptr};
        QGuiApplication application(argc, argv);
        pdf = SonivetKit::Report::pdf(rows, preset, "Loudness report: " + preset.name, "Sonivet",
                                      std::chrono::system_clock::now());
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

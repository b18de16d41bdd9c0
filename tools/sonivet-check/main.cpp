// sonivet-check [--preset ID] [--dual-mono] [--csv FILE] [--pdf FILE] [--fix [--output-folder DIR]] [--] PATH...
// Measures the audio files in PATH (folders with their subfolders) against a
// delivery preset and writes the CSV report, and on request the PDF report and
// fixed copies of the failing files. Exit status: 0 when every file passes, 1
// when any fails, has no reading or cannot be read, when a PATH gives nothing
// to measure or a report cannot be written, 2 for a usage error or a missing
// output folder.
#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/MeasuringWidth.h"
#include "SonivetKit/Report.h"
#include "tools/sonivet-check/Fixing.h"
#include "tools/sonivet-check/GivenPaths.h"
#include "tools/sonivet-check/MeasuringPool.h"
#include "tools/sonivet-check/Options.h"
#include "tools/sonivet-check/PdfReport.h"
#include "tools/sonivet-check/Progress.h"
#include "tools/sonivet-check/ReportOutput.h"

#include <cstdio>
#include <thread>

using namespace SonivetCheck;

int main(int argc, char** argv)
{
    Options options;
    try {
        options = parseOptions({argv + 1, argv + argc});
    } catch (const UsageError& error) {
        std::fprintf(stderr, "sonivet-check: %s\n%s", error.what(), usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (options.outputFolder) {
        options.outputFolder = wholeFolderPath(*options.outputFolder);
        if (auto problem = folderProblem(*options.outputFolder)) {
            std::fprintf(stderr, "sonivet-check: %s: %s\n", options.outputFolder->c_str(), problem->c_str());
            return 2;
        }
    }

    // A path that gives nothing to measure is named; the others are still measured.
    size_t pathsNamed = 0;
    for (const std::filesystem::path& path : options.paths) {
        if (auto problem = pathProblem(path)) {
            std::fprintf(stderr, "sonivet-check: %s: %s\n", path.c_str(), problem->c_str());
            ++pathsNamed;
        }
    }
    std::vector<std::filesystem::path> files = SonivetKit::AudioTypes::collect(options.paths);
    if (files.empty()) {
        // A path not named above is a folder or an audio file, and a file would
        // have been collected: so a folder is there and holds nothing.
        if (pathsNamed < options.paths.size())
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

    bool reportsWritten = true;
    try {
        writeReport(SonivetKit::Report::csv(rows, options.preset), options.csvPath);
        if (options.pdfPath)
            writeFileAtomically(*options.pdfPath, pdfReport(rows, options.preset));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sonivet-check: %s\n", error.what());
        reportsWritten = false;
    }
    if (!fixMessage.empty())
        std::fprintf(stderr, "%s\n", fixMessage.c_str());
    if (!reportsWritten || pathsNamed > 0)
        return 1;
    SonivetKit::Report::Counts counts = SonivetKit::Report::counts(rows, options.preset);
    return size_t(counts.pass) == rows.size() ? 0 : 1;
}

// sonivet-check [--preset ID] [--dual-mono] [--csv FILE] PATH...
// Measures the audio files in PATH (folders with their subfolders) against a
// delivery preset and writes the CSV report. Exit status: 0 when every file
// passes, 1 when any fails, has no reading or cannot be read, 2 for a usage error.
#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/Report.h"
#include "tools/sonivet-check/MeasuringPool.h"
#include "tools/sonivet-check/Options.h"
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

    std::vector<std::filesystem::path> files = SonivetKit::AudioTypes::collect(options.paths);
    if (files.empty()) {
        std::fputs("No audio files there. Sonivet reads WAV, AIFF, MP3, M4A/AAC, FLAC and CAF.\n", stderr);
        return 1;
    }

    std::vector<Measured> outcomes;
    {
        Progress progress(files.size());
        outcomes = measureFiles(files, options.dualMono, measuringWidth(std::thread::hardware_concurrency()),
                                progress);
    }  // the progress line is cleared here

    std::vector<SonivetKit::ReportRow> rows = reportRows(outcomes);
    try {
        writeReport(SonivetKit::Report::csv(rows, options.preset), options.csvPath);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sonivet-check: %s\n", error.what());
        return 1;
    }
    SonivetKit::Report::Counts counts = SonivetKit::Report::counts(rows, options.preset);
    return size_t(counts.pass) == rows.size() ? 0 : 1;
}

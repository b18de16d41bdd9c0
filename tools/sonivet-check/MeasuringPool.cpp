#include "tools/sonivet-check/MeasuringPool.h"

#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioFileMeter.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace SonivetCheck {

namespace {

Measured measureOne(const std::filesystem::path& file, bool dualMono, Progress& progress)
{
    Measured outcome{file, std::nullopt, std::nullopt};
    try {
        outcome.measurement = SonivetKit::AudioFileMeter::measure(
            file, dualMono, [&](double fraction) { progress.fileProgress(file, fraction); }, std::stop_token());
    } catch (const SonivetKit::AudioFileError& error) {
        outcome.error = error.sentence();
    } catch (const std::exception& error) {
        outcome.error = error.what();  // e.g. out of memory: still one file's failure, not the run's
    }
    progress.fileDone();
    return outcome;
}

} // namespace

std::vector<Measured> measureFiles(const std::vector<std::filesystem::path>& files, bool dualMono, unsigned width,
                                   Progress& progress)
{
    std::vector<Measured> outcomes(files.size());
    std::atomic<size_t> next = 0;
    {
        // Each worker takes the next file not yet started; each outcome slot is written by one worker only.
        std::vector<std::jthread> workers;
        for (unsigned w = 0; w < std::min<size_t>(std::max(width, 1u), files.size()); ++w)
            workers.emplace_back([&] {
                for (size_t i = next++; i < files.size(); i = next++)
                    outcomes[i] = measureOne(files[i], dualMono, progress);
            });
    }  // the workers join here
    return outcomes;
}

} // namespace SonivetCheck

#pragma once

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/LimitReport.h"
#include "SonivetKit/LoudnessResult.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

// One fixed copy from start to end, as both the Files model and the
// command-line driver make it: written by gain alone or through the true-peak
// limiter, then measured again; and the texts that tell the user about it.
namespace SonivetKit {

struct CopyOutcome {
    struct Success {
        std::filesystem::path copy;
        LoudnessResult result;             // the copy measured again, dual mono off
        std::optional<LimitReport> limit;  // present when the limiter ran
    };
    struct Failure {
        std::string sentence;
    };
    std::variant<Success, Failure> value;
};

// Writes the copy of `source` at `gain` dB under the preset's file-safe tag,
// in `folder` or next to the source; with a `ceiling` (dBTP) it goes through
// the limiter. Errors of the write or the measurement become a Failure with
// their sentence; a stop request throws CancellationError, leaving no copy.
CopyOutcome writeCopy(const std::filesystem::path& source, double gain, std::optional<double> ceiling,
                      const DeliverySpec& preset, const std::optional<std::filesystem::path>& folder,
                      std::stop_token stop = {});

// The counts of one fix run, for its summary.
struct FixTally {
    int jobs = 0;      // copies the run set out to write
    int written = 0;   // copies written and measured again
    int limited = 0;   // of those, copies that went through the limiter
    int squashed = 0;  // of those, copies limited by more than the squash threshold
    int unfixed = 0;   // files acted on that got no copy (refused)

    void count(const CopyOutcome::Success& success);
};

// How the "Fixed copies" message names the output folder: the window shows
// its last component, a command line its whole path.
enum class FolderNaming { lastComponent, wholePath };

// The "Fixed copies" message: how many copies were written where, and why
// any were limited, squashed, refused or not written.
std::string fixSummary(const FixTally& tally, const std::optional<std::filesystem::path>& folder,
                       const DeliverySpec& preset, FolderNaming naming = FolderNaming::lastComponent);

// The messages of a fix that writes nothing: no file fails (among the
// selected ones, when `amongSelected`), or every failing file was refused.
std::string nothingFailsMessage(const DeliverySpec& preset, bool amongSelected);
inline constexpr const char* nothingToFixFromMessage =
    "None of these files has a loudness reading to fix from; the Fix column says why.";

// What a fix did, as the reports' Fix column says it.
namespace FixText {
// "<copy name>: −23.0 LUFS, −1.2 dBTP", plus the limiting it needed.
std::string done(const std::filesystem::path& copy, const LoudnessResult& result,
                 const std::optional<LimitReport>& limit);
std::string refused(const std::string& reason);
std::string failed(const std::string& sentence);
} // namespace FixText

} // namespace SonivetKit

#include "SonivetKit/FixCopy.h"

#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioFileMeter.h"
#include "SonivetKit/Fmt.h"
#include "SonivetKit/detail/GainWriter.h"

#include <cctype>

namespace SonivetKit {

CopyOutcome writeCopy(const std::filesystem::path& source, double gain, std::optional<double> ceiling,
                      const DeliverySpec& preset, const std::optional<std::filesystem::path>& folder,
                      std::stop_token stop)
{
    try {
        auto copy = GainWriter::outputURL(source, preset.fileSafeName(), folder);
        std::optional<LimitReport> limit;
        if (ceiling)
            limit = GainWriter::writeLimited(source, preset.louderCeiling.has_value(), copy, {}, gain,
                                             preset.target, *ceiling, stop);
        else
            GainWriter::writeGain(source, copy, {}, gain, stop);
        // Dual mono is off here whatever the list uses: the copy is judged as the file it is.
        FileMeasurement measured = AudioFileMeter::measure(copy, false, {}, stop);
        return {CopyOutcome::Success{copy, measured.result, limit}};
    } catch (const AudioFileError& error) {
        return {CopyOutcome::Failure{error.sentence()}};
    }
}

void FixTally::count(const CopyOutcome::Success& success)
{
    ++written;
    if (success.limit) {
        ++limited;
        if (success.limit->maxReduction > squashThreshold)
            ++squashed;
    }
}

std::string fixSummary(const FixTally& tally, const std::optional<std::filesystem::path>& folder,
                       const DeliverySpec& preset, FolderNaming naming)
{
    auto count = [](int n) { return std::to_string(n); };
    std::string where = "next to the originals";
    if (folder)
        where = "to " + (naming == FolderNaming::wholePath ? *folder : folder->filename()).string();
    std::string text = count(tally.written) + (tally.written == 1 ? " copy" : " copies") + " written " + where +
                       ", each measured again.";
    // Each further sentence follows after one space.
    auto add = [&text](const std::string& sentence) { text.append(1, ' ').append(sentence); };
    if (tally.limited > 0)
        add(count(tally.limited) + " needed the true-peak limiter to stay under " +
            Fmt::signedText(preset.ceiling(preset.target)) + " dBTP.");
    if (tally.squashed > 0)
        add(count(tally.squashed) + " had more than " + Fmt::oneDecimal(squashThreshold) +
            " dB of limiting, which may audibly squash the sound: listen before delivering.");
    if (tally.unfixed > 0)
        add(count(tally.unfixed) + (tally.unfixed == 1 ? " file" : " files") +
            " couldn’t be fixed; the Fix column says why.");
    if (tally.written < tally.jobs)
        add(count(tally.jobs - tally.written) + " couldn’t be written (see the Fix column).");
    return text;
}

std::string nothingFailsMessage(const DeliverySpec& preset, bool amongSelected)
{
    return amongSelected ? "The selected files pass " + preset.name + " or have no reading."
                         : "Every measured file passes " + preset.name + ".";
}

namespace FixText {

std::string done(const std::filesystem::path& copy, const LoudnessResult& result,
                 const std::optional<LimitReport>& limit)
{
    std::string text = copy.filename().string() + ": " + Fmt::signedOrText(result.integrated, false, "—") +
                       " LUFS, " + Fmt::signedOrText(result.truePeak, true, "—") + " dBTP";
    if (limit) {
        std::string summary = limit->summary();
        if (!summary.empty())
            summary[0] = char(std::tolower(static_cast<unsigned char>(summary[0])));
        text += " (" + summary + (limit->maxReduction > squashThreshold ? "; may sound squashed" : "") + ")";
    }
    return text;
}

std::string refused(const std::string& reason) { return "Not fixed: " + reason; }

std::string failed(const std::string& sentence) { return "Not written: " + sentence; }

} // namespace FixText

} // namespace SonivetKit

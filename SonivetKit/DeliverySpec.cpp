#include "SonivetKit/DeliverySpec.h"

#include "SonivetKit/Fmt.h"

#include <algorithm>

namespace SonivetKit {

namespace {

std::vector<DeliverySpec> makePresets()
{
    return {
        {
            .id = "ebu-r128",
            .name = "EBU R 128",
            .target = -23,
            .tolerance = 0.5,
            .maxTruePeak = -1,
            .louderCeiling = std::nullopt,
            .toleranceIsOurs = false,
            .caution = std::nullopt,
            .summary = "European broadcast programmes: \u221223.0 LUFS \u00b10.5 LU, true peak at most "
                       "\u22121 dBTP. R 128 permits \u00b11.0 LU only where the target can't be met in "
                       "practice, such as live programmes; this preset checks \u00b10.5 LU.",
            .sourceName = "EBU R 128 (Loudness normalisation and permitted maximum level of audio signals)",
            .sourceURL = "https://tech.ebu.ch/publications/r128",
        },
        {
            .id = "apple-podcasts",
            .name = "Apple Podcasts",
            .target = -16,
            .tolerance = 1,
            .maxTruePeak = -1,
            .louderCeiling = std::nullopt,
            .toleranceIsOurs = false,
            .caution = std::nullopt,
            .summary = "Apple recommends about \u221216 LKFS with a \u00b11 dB tolerance and a true peak no "
                       "higher than \u22121 dBFS, measured per ITU-R BS.1770-5, before encoding.",
            .sourceName = "Apple Podcasts for Creators: Audio requirements",
            .sourceURL = "https://podcasters.apple.com/support/893-audio-requirements",
        },
        {
            .id = "spotify",
            .name = "Spotify",
            .target = -14,
            .tolerance = 1,
            .maxTruePeak = -1,
            .louderCeiling = -2,
            .toleranceIsOurs = true,
            .caution = std::nullopt,
            .summary = "Spotify asks for masters at \u221214 LUFS integrated with true peak below \u22121 dBTP, "
                       "or below \u22122 dBTP for masters louder than \u221214 LUFS. Spotify gives no "
                       "tolerance; \u00b11 LU is Sonivet's.",
            .sourceName = "Spotify for Artists: Loudness normalization",
            .sourceURL = "https://artists.spotify.com/help/article/loudness-normalization",
        },
        {
            .id = "youtube",
            .name = "YouTube",
            .target = -14,
            .tolerance = 1,
            .maxTruePeak = -1,
            .louderCeiling = std::nullopt,
            .toleranceIsOurs = true,
            .caution = "Check before relying: YouTube doesn't publish a loudness target. \u221214 LUFS is the "
                       "playback reference widely reported from its \"Stats for nerds\" panel; the "
                       "\u22121 dBTP ceiling and \u00b11 LU are Sonivet's choices.",
            .summary = "YouTube turns loud uploads down to about \u221214 LUFS when playing them. Uploads near "
                       "that level with headroom for encoding play back as mixed.",
            .sourceName = "No official YouTube document (widely reported playback reference)",
            .sourceURL = std::nullopt,
        },
        {
            .id = "atsc-a85",
            .name = "ATSC A/85 (US TV)",
            .target = -24,
            .tolerance = 2,
            .maxTruePeak = -2,
            .louderCeiling = std::nullopt,
            .toleranceIsOurs = false,
            .caution = "Check before relying: this follows A/85's short-form rule (full-programme mix, "
                       "BS.1770-3 or later). A/85 measures long-form programmes on dialogue (dialogue-gated "
                       "BS.1770-1), which Sonivet doesn't do, and \u00b12 dB is the measurement tolerance "
                       "A/85 anticipates, not a window to aim for. Networks often set their own delivery specs.",
            .summary = "US digital television without loudness metadata: \u221224 LKFS, true peak at most "
                       "\u22122 dBTP (A/85:2026-07, Annex M quick reference).",
            .sourceName = "ATSC A/85:2026-07, Annex M: Loudness and True Peak Quick Reference",
            .sourceURL = "https://www.atsc.org/atsc-documents/"
                         "a85-techniques-for-establishing-and-maintaining-audio-loudness-for-digital-television/",
        },
    };
}

} // namespace

const std::vector<DeliverySpec>& DeliverySpec::all()
{
    static const std::vector<DeliverySpec> presets = makePresets();  // built once, thread-safely
    return presets;
}

DeliverySpec DeliverySpec::ebuR128() { return all()[0]; }
DeliverySpec DeliverySpec::applePodcasts() { return all()[1]; }
DeliverySpec DeliverySpec::spotify() { return all()[2]; }
DeliverySpec DeliverySpec::youtube() { return all()[3]; }
DeliverySpec DeliverySpec::atscA85() { return all()[4]; }

std::optional<DeliverySpec> DeliverySpec::preset(const std::string& id)
{
    auto found = std::find_if(all().begin(), all().end(), [&](const DeliverySpec& s) { return s.id == id; });
    if (found == all().end())
        return std::nullopt;
    return *found;
}

double DeliverySpec::ceiling(std::optional<double> integrated) const
{
    if (louderCeiling && integrated && target < Fmt::roundTenth(*integrated))
        return *louderCeiling;
    return maxTruePeak;
}

std::string DeliverySpec::oneLine() const
{
    std::string line = Fmt::signedText(target) + " LUFS \u00b1" + Fmt::oneDecimal(tolerance) +
                       " LU, true peak \u2264 " + Fmt::signedText(maxTruePeak) + " dBTP";
    if (louderCeiling)
        line += " (\u2264 " + Fmt::signedText(*louderCeiling) + " dBTP when louder than " +
                Fmt::signedText(target) + " LUFS)";
    return line;
}

std::string DeliverySpec::fileSafeName() const
{
    std::string safe = name.substr(0, name.find(" ("));
    std::erase(safe, '/');
    return safe;
}

} // namespace SonivetKit

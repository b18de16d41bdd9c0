#include "SonivetKit/DeliverySpec.h"

#include <gtest/gtest.h>

using namespace SonivetKit;

namespace {

struct PresetValues {
    DeliverySpec (*make)();
    const char* id;
    const char* name;
    double target, tolerance, maxTruePeak;
    std::optional<double> louderCeiling;
    bool toleranceIsOurs;
    bool hasCaution, hasURL;
    const char* oneLine;
    const char* fileSafeName;
};

const PresetValues presets[] = {
    {DeliverySpec::ebuR128, "ebu-r128", "EBU R 128", -23, 0.5, -1, {}, false, false, true,
     "−23.0 LUFS ±0.5 LU, true peak ≤ −1.0 dBTP", "EBU R 128"},
    {DeliverySpec::applePodcasts, "apple-podcasts", "Apple Podcasts", -16, 1, -1, {}, false, false, true,
     "−16.0 LUFS ±1.0 LU, true peak ≤ −1.0 dBTP", "Apple Podcasts"},
    {DeliverySpec::spotify, "spotify", "Spotify", -14, 1, -1, -2, true, false, true,
     "−14.0 LUFS ±1.0 LU, true peak ≤ −1.0 dBTP (≤ −2.0 dBTP when louder than −14.0 LUFS)", "Spotify"},
    {DeliverySpec::youtube, "youtube", "YouTube", -14, 1, -1, {}, true, true, false,
     "−14.0 LUFS ±1.0 LU, true peak ≤ −1.0 dBTP", "YouTube"},
    {DeliverySpec::atscA85, "atsc-a85", "ATSC A/85 (US TV)", -24, 2, -2, {}, false, true, true,
     "−24.0 LUFS ±2.0 LU, true peak ≤ −2.0 dBTP", "ATSC A85"},
};

} // namespace

TEST(DeliverySpec, FivePresetsInMenuOrderWithTheirValuesAndDerivedTexts)
{
    ASSERT_EQ(DeliverySpec::all().size(), std::size(presets));
    for (size_t i = 0; i < std::size(presets); ++i) {
        const PresetValues& want = presets[i];
        const DeliverySpec spec = want.make();
        SCOPED_TRACE(want.id);
        EXPECT_EQ(DeliverySpec::all()[i], spec);
        EXPECT_EQ(DeliverySpec::preset(want.id), spec);
        EXPECT_EQ(spec.id, want.id);
        EXPECT_EQ(spec.name, want.name);
        EXPECT_EQ(spec.target, want.target);
        EXPECT_EQ(spec.tolerance, want.tolerance);
        EXPECT_EQ(spec.maxTruePeak, want.maxTruePeak);
        EXPECT_EQ(spec.louderCeiling, want.louderCeiling);
        EXPECT_EQ(spec.toleranceIsOurs, want.toleranceIsOurs);
        EXPECT_EQ(spec.caution.has_value(), want.hasCaution);
        EXPECT_EQ(spec.sourceURL.has_value(), want.hasURL);
        if (spec.sourceURL) {
            EXPECT_EQ(spec.sourceURL->rfind("https://", 0), 0u);
        }
        EXPECT_EQ(spec.oneLine(), want.oneLine);
        EXPECT_EQ(spec.fileSafeName(), want.fileSafeName);
    }
}

TEST(DeliverySpec, PublishedTextsWordForWord)
{
    auto ebu = DeliverySpec::ebuR128(), apple = DeliverySpec::applePodcasts(), spotify = DeliverySpec::spotify(),
         youtube = DeliverySpec::youtube(), atsc = DeliverySpec::atscA85();
    EXPECT_EQ(ebu.summary, "European broadcast programmes: −23.0 LUFS ±0.5 LU, true peak at most −1 dBTP. R 128 "
                           "permits ±1.0 LU only where the target can't be met in practice, such as live "
                           "programmes; this preset checks ±0.5 LU.");
    EXPECT_EQ(ebu.sourceName, "EBU R 128 (Loudness normalisation and permitted maximum level of audio signals)");
    EXPECT_EQ(apple.summary, "Apple recommends about −16 LKFS with a ±1 dB tolerance and a true peak no higher "
                             "than −1 dBFS, measured per ITU-R BS.1770-5, before encoding.");
    EXPECT_EQ(apple.sourceName, "Apple Podcasts for Creators: Audio requirements");
    EXPECT_EQ(spotify.summary, "Spotify asks for masters at −14 LUFS integrated with true peak below −1 dBTP, or "
                               "below −2 dBTP for masters louder than −14 LUFS. Spotify gives no tolerance; ±1 LU "
                               "is Sonivet's.");
    EXPECT_EQ(spotify.sourceName, "Spotify for Artists: Loudness normalization");
    EXPECT_EQ(youtube.caution, "Check before relying: YouTube doesn't publish a loudness target. −14 LUFS is the "
                               "playback reference widely reported from its \"Stats for nerds\" panel; the −1 dBTP "
                               "ceiling and ±1 LU are Sonivet's choices.");
    EXPECT_EQ(youtube.summary, "YouTube turns loud uploads down to about −14 LUFS when playing them. Uploads near "
                               "that level with headroom for encoding play back as mixed.");
    EXPECT_EQ(youtube.sourceName, "No official YouTube document (widely reported playback reference)");
    EXPECT_EQ(atsc.caution, "Check before relying: this follows A/85's short-form rule (full-programme mix, "
                            "BS.1770-3 or later). A/85 measures long-form programmes on dialogue (dialogue-gated "
                            "BS.1770-1), which Sonivet doesn't do, and ±2 dB is the measurement tolerance A/85 "
                            "anticipates, not a window to aim for. Networks often set their own delivery specs.");
    EXPECT_EQ(atsc.summary, "US digital television without loudness metadata: −24 LKFS, true peak at most −2 dBTP "
                            "(A/85:2026-07, Annex M quick reference).");
    EXPECT_EQ(atsc.sourceName, "ATSC A/85:2026-07, Annex M: Loudness and True Peak Quick Reference");
}

TEST(DeliverySpec, LookupIsExactAndCaseSensitive)
{
    EXPECT_EQ(DeliverySpec::preset("ebu-r128"), DeliverySpec::ebuR128());
    for (const char* id : {"EBU-R128", "", "ebu-r128 ", "EBU R 128"})
        EXPECT_FALSE(DeliverySpec::preset(id).has_value()) << '"' << id << '"';
}

TEST(DeliverySpec, LouderCeilingAppliesOnlyAboveTheTargetAfterRounding)
{
    const DeliverySpec spotify = DeliverySpec::spotify();
    const struct {
        std::optional<double> integrated;
        double ceiling;
    } cases[] = {{-14.04, -1}, {-13.96, -1}, {-13.94, -2}, {-9.0, -2}, {-20.0, -1}, {std::nullopt, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(spotify.ceiling(c.integrated), c.ceiling) << c.integrated.value_or(0);

    // Presets without a louder ceiling keep their one ceiling whatever the loudness.
    EXPECT_EQ(DeliverySpec::atscA85().ceiling(-5.0), -2);
}

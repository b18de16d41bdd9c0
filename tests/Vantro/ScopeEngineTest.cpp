/*
 * Drives a ScopeEngine with synthetic two-channel audio and times passed in by hand, so a test
 * decides exactly when a pull happens. Feeder writes tones and noise into the engine's ring; tick
 * and pull then check the time since the last step, let the acquirer scan the new frames and, when
 * due, update the spectrum, from which averages, peaks and spectrogram columns follow.
 * updateSpectrum takes no time and goes straight to the spectrum. Step times, averager counts and
 * the acquirer's position show which stages ran. After a reset to another ring the test needs a
 * new Feeder, because a Feeder stays bound to the ring it was given.
 */
#include "Vantro/Audio/ScopeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

using namespace ScopeKit;
using Vantro::ScopeEngine;
using Vantro::SpectrogramAxis;

namespace {

constexpr double rate = 48000;
// Bin width of an 8192-point spectrum at 48 kHz: tones on bin centres leave
// the Hann window's sidelobes at zero, so only the tones and the noise show.
constexpr double binWidth = rate / 8192;

// A sine of frequency in Hz; peakDb is its amplitude relative to 1, so −20 dB is written with
// amplitude 0.1.
struct Tone {
    double frequency;
    double peakDb;
};
// Channel 1: four tones falling 15 to 20 dB apart over noise whose bins lie near −93 dB.
const Tone channel1Tones[] = {{170 * binWidth, -30}, {512 * binWidth, -50}, {853 * binWidth, -70}, {1195 * binWidth, -85}};
const Tone channel2Tones[] = {{341 * binWidth, -20}};
// With a sine of amplitude 1 at 0 dB, noise of variance 1e-6 under a Hann window averages 4 × 1e-6
// × 1.5 / 8192 per bin, about −91.4 dB. The median of such bins lies 1.6 dB lower, which gives the
// −93 dB the tests count on.
constexpr double noiseRMS = 0.001;

// Writes frames of the tones plus white noise into both channels of a ring, a
// block at a time as an audio source does, continuing from the ring's total.
class Feeder {
public:
    // The ring is held by reference and must outlive the feeder.
    explicit Feeder(SampleRing& ring) : ring_(ring) {}

    void feed(std::int64_t frames)
    {
        std::vector<float> block;
        for (std::int64_t done = 0; done < frames;) {
            // The last block takes the remainder: 9000 frames go out as 17 blocks of 512 and one
            // of 296.
            const std::int64_t count = std::min<std::int64_t>(512, frames - done);
            // Read before advance and shared by both channels, so the sines keep their phase
            // across blocks and across calls to feed.
            const std::int64_t first = ring_.total();
            for (int c = 0; c < 2; ++c) {
                const auto tones = c == 0 ? std::span<const Tone>(channel1Tones) : std::span<const Tone>(channel2Tones);
                block.assign(size_t(count), 0);
                for (std::int64_t i = 0; i < count; ++i) {
                    // Both channels draw from one generator, so their noise differs, while the
                    // fixed seed lets a new Feeder given the same calls repeat the same signal.
                    double v = noise_(random_);
                    for (const Tone& t : tones)
                        v += std::pow(10, t.peakDb / 20)
                           * std::sin(2 * std::numbers::pi * t.frequency * double(first + i) / rate);
                    block[size_t(i)] = float(v);
                }
                ring_.write(c, block.data(), count, 0);
            }
            // The total moves once per block, after both channels are written; advancing inside
            // the channel loop would shift channel 2 against channel 1.
            ring_.advance(count);
            done += count;
        }
    }

private:
    SampleRing& ring_;
    std::mt19937 random_{7};
    std::normal_distribution<double> noise_{0, noiseRMS};
};

// The column test passes the same three values to a buffer of its own, so its cells can be
// compared exactly with the engine's.
const SpectrogramAxis axis{true, 20, rate / 2};
// A start like the monotonic clock's, which counts from boot.
constexpr double t0 = 5000;

SpectrumSettings withSize(int size)
{
    SpectrumSettings s;
    s.size = size;
    return s;
}

// Works on a copy, since the caller still needs the levels in bin order. The list must not be
// empty. An 8192-point spectrum has 4097 levels, so index 2048 is the true middle.
float sortedMedian(std::vector<float> levels)
{
    std::sort(levels.begin(), levels.end());
    return levels[levels.size() / 2];
}

} // namespace

TEST(ScopeEngine, StartsWithTwelveSecondsOfRingAndTheDefaultSettings)
{
    ScopeEngine engine(rate);
    EXPECT_EQ(engine.ring()->channels(), 2);
    // Twelve seconds at 48 kHz are 576000 frames. 2^19 = 524288 would be too few, and 2^20 =
    // 1048576 holds them.
    EXPECT_EQ(engine.ring()->capacity(), 1048576);
    EXPECT_EQ(engine.ring()->total(), 0);
    EXPECT_EQ(engine.sampleRate(), rate);
    EXPECT_EQ(engine.acquirer.sampleRate(), rate);
    EXPECT_EQ(engine.acquirer.trigger(), TriggerSettings());
    EXPECT_EQ(engine.acquirer.timebase(), Timebase());
    EXPECT_EQ(engine.acquirer.status(), AcquisitionStatus::waiting);
    EXPECT_EQ(engine.analyzer(), nullptr);
    EXPECT_EQ(engine.spectrumSettings(), SpectrumSettings());
    EXPECT_TRUE(engine.spectra().empty());
    // Peaks have an entry per channel from the start, whereas spectra stay empty until the first
    // one is computed.
    EXPECT_EQ(engine.peaks().size(), 2u);
    EXPECT_EQ(engine.spectrogram().history, 360);
    EXPECT_EQ(engine.spectrogram().rows, 256);
    ASSERT_NE(engine.distortionAnalyzer(), nullptr);
    EXPECT_EQ(engine.distortionAnalyzer()->size(), 16384);
    EXPECT_EQ(engine.distortionAnalyzer()->window(), WindowFunction::blackmanHarris);
}

TEST(ScopeEngine, APullWithin4msDoesNothingEvenWhenTheSpectrumIsDue)
{
    ScopeEngine engine(rate);
    Feeder feeder(*engine.ring());
    feeder.feed(9000);
    engine.tick(SpectrumSettings(), axis, t0);
    ASSERT_EQ(engine.lastTick, t0);
    ASSERT_EQ(engine.spectra().size(), 2u);
    const std::int64_t scanned = engine.acquirer.scannedTo();

    // 144 frames are 3 ms at 48 kHz, the same step the clock takes.
    feeder.feed(144);
    // Zero puts both last updates about 5000 s in the past, so spectrum and column are long
    // overdue and nothing but the 4 ms gate can hold them back.
    engine.lastSpectrum = 0;
    engine.lastSpectrogramRow = 0;
    engine.tick(SpectrumSettings(), axis, t0 + 0.003);
    EXPECT_EQ(engine.lastTick, t0);
    EXPECT_EQ(engine.acquirer.scannedTo(), scanned);
    EXPECT_EQ(engine.lastSpectrum, 0);
    EXPECT_EQ(engine.averagers()[0].count, 1);
    EXPECT_EQ(engine.spectrogram().filled, 1);

    // The gate counts from the last pull that was let through: 4.5 ms after t0 passes, although
    // the refused pull was just 1.5 ms ago.
    engine.tick(SpectrumSettings(), axis, t0 + 0.0045);
    EXPECT_EQ(engine.lastTick, t0 + 0.0045);
    EXPECT_GT(engine.acquirer.scannedTo(), scanned);
    EXPECT_EQ(engine.averagers()[0].count, 2);
}

// A display that does not update the spectrum (the scope alone) still acquires,
// and leaves the spectrum and its clock to the display that does.
TEST(ScopeEngine, ADisplayPullWithoutSpectrumSettingsOnlyAcquires)
{
    ScopeEngine engine(rate);
    Feeder feeder(*engine.ring());
    feeder.feed(9000);
    EXPECT_FALSE(engine.pull(nullptr, t0));
    EXPECT_EQ(engine.lastTick, t0);
    EXPECT_TRUE(engine.acquirer.frame().has_value());
    EXPECT_EQ(engine.lastSpectrum, 0);
    EXPECT_TRUE(engine.spectra().empty());

    const SpectrumSettings settings;
    EXPECT_FALSE(engine.pull(&settings, t0 + 0.003)) << "inside the 4 ms gate";
    // 5 ms after the first pull the gate is open, and lastSpectrum is still 0 because that pull
    // carried no settings, so the spectrum is due at once.
    EXPECT_TRUE(engine.pull(&settings, t0 + 0.005));
    EXPECT_EQ(engine.spectra().size(), 2u);
    EXPECT_EQ(engine.spectrogram().filled, 0) << "columns come only from a tick";
}

TEST(ScopeEngine, PullsAt60PerSecondUpdateTheSpectrumAtItsOwnInterval)
{
    // 8192 points: more than 1/45 s apart, so every second pull; above 16384
    // points more than 0.05 s apart, so every third or fourth.
    struct Case {
        int size;
        double minimumGap;
        double maximumGap;
    } cases[] = {{8192, 1.0 / 45, 2.0 / 60}, {32768, 0.05, 4.0 / 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ScopeEngine engine(rate);
        Feeder feeder(*engine.ring());
        std::vector<double> updates;
        for (int pull = 0; pull < 120; ++pull) {
            // 800 frames are 1/60 s at 48 kHz, so the audio keeps pace with the clock.
            feeder.feed(800);
            const double now = t0 + pull / 60.0;
            engine.tick(withSize(c.size), axis, now);
            EXPECT_EQ(engine.lastTick, now);
            // The engine stores the time it was given, so exact equality tells whether this very
            // tick updated the spectrum.
            if (engine.lastSpectrum == now)
                updates.push_back(now);
        }
        // The 120 pulls span 2 s. Updates at most 2/60 s apart make at least 60 of them, and at
        // most 4/60 s apart at least 30.
        EXPECT_GE(updates.size(), size_t(120 / 60.0 / c.maximumGap));
        for (size_t i = 1; i < updates.size(); ++i) {
            // For 32768 points three pulls are 3/60 = 0.05 s, right on the limit, so the rounding
            // of times near 5000 decides between three pulls and four. The 1e-9 below allows for
            // the same rounding at the upper end.
            EXPECT_GT(updates[i] - updates[i - 1], c.minimumGap);
            EXPECT_LT(updates[i] - updates[i - 1], c.maximumGap + 1e-9);
        }
        EXPECT_EQ(engine.acquirer.status(), AcquisitionStatus::triggered);
        EXPECT_TRUE(engine.acquirer.frame().has_value());
    }
}

TEST(ScopeEngine, AddsASpectrogramColumnOnlyWithANewSpectrumAfterMoreThanAThirtiethOfASecond)
{
    ScopeEngine engine(rate);
    Feeder feeder(*engine.ring());
    // 1000 frames are fewer than the 2048 a first spectrum of this size needs, so the tick notes
    // its time but produces nothing.
    feeder.feed(1000);
    engine.tick(SpectrumSettings(), axis, t0);
    EXPECT_EQ(engine.lastSpectrum, t0);
    EXPECT_TRUE(engine.spectra().empty());
    EXPECT_EQ(engine.spectrogram().filled, 0) << "no column without a spectrum";
    EXPECT_EQ(engine.lastSpectrogramRow, 0);

    feeder.feed(8192);
    // The fruitless attempt at t0 started the interval all the same; 0.025 s clears its 1/45 s,
    // about 0.022 s.
    engine.tick(SpectrumSettings(), axis, t0 + 0.025);
    ASSERT_EQ(engine.spectrogram().filled, 1);
    SpectrogramBuffer expected(360, 256);
    expected.push(engine.spectra()[0], true, rate, 20, rate / 2);
    EXPECT_EQ(engine.spectrogram().cells, expected.cells);

    // No frames are fed between the steps, so timing alone decides. Each interval runs from its
    // own last update: at 0.06 the spectrum is 0.01 s old and the column 0.035 s; at 0.075 they
    // are 0.025 s and 0.05 s old.
    struct Step {
        double at;
        int filled;
    } steps[] = {
        {0.045, 1}, // spectrum not due: 0.02 s after the last
        {0.05, 1},  // spectrum due, the column only 0.025 s after the last
        {0.06, 1},  // column due, the spectrum not
        {0.075, 2}, // both due
    };
    for (const Step& s : steps) {
        engine.tick(SpectrumSettings(), axis, t0 + s.at);
        EXPECT_EQ(engine.spectrogram().filled, s.filled) << s.at;
    }
}

TEST(ScopeEngine, ASpectrumAfterResetWaitsForItsSizeOrFor2048Frames)
{
    struct Case {
        int size;
        // Frames needed after a reset, the smaller of the size and 2048. Long spectra therefore
        // appear before their full block has been recorded.
        std::int64_t start;
    } cases[] = {{1024, 1024}, {2048, 2048}, {8192, 2048}, {32768, 2048}, {65536, 2048}};
    ScopeEngine engine(rate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto ring = std::make_shared<SampleRing>(2, 12 * rate);
        engine.reset(ring, rate);
        Feeder feeder(*ring);
        // One frame short of the threshold must give nothing; the single frame fed below then
        // reaches it exactly.
        feeder.feed(c.start - 1);
        engine.updateSpectrum(withSize(c.size));
        EXPECT_TRUE(engine.spectra().empty());
        EXPECT_EQ(engine.averagers()[0].count, 0);

        feeder.feed(1);
        engine.updateSpectrum(withSize(c.size));
        ASSERT_EQ(engine.spectra().size(), 2u);
        EXPECT_EQ(engine.spectra()[1].size(), size_t(c.size / 2 + 1));
        ASSERT_FALSE(engine.peaks()[1].empty());
        // The tolerance is one bin, about 47 Hz at 1024 points and 0.7 Hz at 65536. At 1024 points
        // the tone sits at bin 42.6, between two centres, so it cannot be expected to match
        // exactly.
        EXPECT_NEAR(engine.peaks()[1][0].frequency, channel2Tones[0].frequency, rate / c.size);
    }

    // A size still waiting for frames keeps the results of the last update.
    auto ring = std::make_shared<SampleRing>(2, 12 * rate);
    engine.reset(ring, rate);
    Feeder(*ring).feed(1500);
    engine.updateSpectrum(withSize(1024));
    ASSERT_EQ(engine.spectra().size(), 2u);
    engine.updateSpectrum(withSize(2048));
    ASSERT_EQ(engine.spectra().size(), 2u);
    // 513 bins are 1024 / 2 + 1, still the old result, while the settings below already say 2048.
    // Until enough frames arrive the two disagree, so a bin's frequency must come from the
    // spectrum's own length.
    EXPECT_EQ(engine.spectra()[0].size(), 513u);
    EXPECT_EQ(engine.spectrumSettings().size, 2048);
}

TEST(ScopeEngine, OnlyAveragingSettingsSizeAndWindowRestartTheAverages)
{
    struct Case {
        const char* name;
        std::function<void(SpectrumSettings&)> change;
        bool restarts;
        bool rebuildsAnalyzer;
    } cases[] = {
        {"floorDB", [](SpectrumSettings& s) { s.floorDB = -100; }, false, false},
        {"peakLabels", [](SpectrumSettings& s) { s.peakLabels = 1; }, false, false},
        {"topDB", [](SpectrumSettings& s) { s.topDB = -10; }, false, false},
        {"logFrequency", [](SpectrumSettings& s) { s.logFrequency = false; }, false, false},
        {"averages", [](SpectrumSettings& s) { s.averages = 8; }, true, false},
        {"peakHold", [](SpectrumSettings& s) { s.peakHold = false; }, true, false},
        {"size", [](SpectrumSettings& s) { s.size = 4096; }, true, true},
        {"window", [](SpectrumSettings& s) { s.window = WindowFunction::flatTop; }, true, true},
    };
    SpectrumSettings base;
    // With four averages the three updates below count to 3. A fourth then shows 4 if the averages
    // went on and 1 if they were restarted.
    base.averages = 4;
    base.peakHold = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopeEngine engine(rate);
        Feeder feeder(*engine.ring());
        for (int i = 0; i < 3; ++i) {
            feeder.feed(8192);
            engine.updateSpectrum(base);
        }
        ASSERT_EQ(engine.averagers()[0].count, 3);
        // Three labels before the change give the last check something to prove: after peakLabels
        // = 1 at most one may be left.
        ASSERT_EQ(engine.peaks()[0].size(), 3u);
        const SpectrumAnalyzer* analyzer = engine.analyzer();

        SpectrumSettings changed = base;
        c.change(changed);
        feeder.feed(8192);
        engine.updateSpectrum(changed);
        EXPECT_EQ(engine.spectrumSettings(), changed);
        EXPECT_EQ(engine.averagers()[0].count, c.restarts ? 1 : 4);
        EXPECT_EQ(engine.averagers()[1].count, c.restarts ? 1 : 4);
        // Changing averages or peakHold restarts the averages but keeps the analyzer object; a new
        // size or window needs both.
        EXPECT_EQ(engine.analyzer() != analyzer, c.rebuildsAnalyzer);
        EXPECT_LE(engine.peaks()[0].size(), size_t(changed.peakLabels));
    }
}

TEST(ScopeEngine, PeakHoldIsEmptyWhileOffAndAtLeastTheAverageWhileOn)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        ScopeEngine engine(rate);
        Feeder feeder(*engine.ring());
        SpectrumSettings settings;
        settings.peakHold = on;
        settings.averages = 4;
        for (int i = 0; i < 3; ++i) {
            // The updates see 4000, 8000 and 12000 frames, so the first two come before a full
            // 8192-point block exists. The levels change between them, which gives the hold
            // something to rise above.
            feeder.feed(4000);
            engine.updateSpectrum(settings);
        }
        // There is an entry per channel even with the hold off, so indexing by channel stays valid
        // and emptiness is checked per entry.
        ASSERT_EQ(engine.peakHold().size(), 2u);
        for (size_t c = 0; c < 2; ++c) {
            if (!on) {
                EXPECT_TRUE(engine.peakHold()[c].empty());
                continue;
            }
            ASSERT_EQ(engine.peakHold()[c].size(), engine.spectra()[c].size());
            for (size_t k = 0; k < engine.spectra()[c].size(); ++k)
                ASSERT_GE(engine.peakHold()[c][k], engine.spectra()[c][k]) << k;
        }
    }
}

TEST(ScopeEngine, PeaksLieAboveTheMedianPlus15dBOrTheFloorPlus20dB)
{
    // Noise bins lie near −93 dB. Above a floor of −133 dB the median rule
    // decides (−78 dB: the −85 dB tone goes unlabelled); above a floor of
    // −60 dB the floor rule does (−40 dB: only the −30 dB tone).
    struct Case {
        const char* name;
        double floorDB;
        bool medianRules;
        std::vector<double> labelled;
    } cases[] = {
        {"loud", -133, true, {channel1Tones[0].frequency, channel1Tones[1].frequency, channel1Tones[2].frequency}},
        {"quiet", -60, false, {channel1Tones[0].frequency}},
    };
    ScopeEngine engine(rate);
    Feeder feeder(*engine.ring());
    // One feed serves both cases: no frames are added between them, so the same audio is judged
    // against two floors.
    feeder.feed(8192);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpectrumSettings settings;
        settings.floorDB = c.floorDB;
        // Eight labels exceed the four tones, so it is the threshold and not the label count that
        // limits the result.
        settings.peakLabels = 8;
        engine.updateSpectrum(settings);

        const std::vector<float>& levels = engine.spectra()[0];
        const float median = sortedMedian(levels);
        if (c.medianRules) {
            EXPECT_NEAR(median - c.floorDB, 40, 2);
        }
        // The higher of the two rules wins. The loud case compares −113 dB with about −78 dB and
        // the quiet one −40 dB with the same −78 dB.
        const float floor = std::max(float(c.floorDB + 20), median + 15);
        EXPECT_EQ(float(c.floorDB + 20) < median + 15, c.medianRules);
        EXPECT_EQ(engine.peaks()[0], PeakFinder::peaks(levels, 8192, 8, 4, WindowFunction::hann, rate, floor));

        std::vector<double> found;
        for (const SpectralPeak& p : engine.peaks()[0])
            found.push_back(p.frequency);
        // Sorted by frequency to pair with the expected tones, whatever order the engine lists its
        // peaks in.
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), c.labelled.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], c.labelled[i], 0.5);
    }
}

TEST(ScopeEngine, ResetStartsAveragingPeaksSpectrogramAndTriggerOverOnTheNewRing)
{
    ScopeEngine engine(rate);
    SpectrumSettings settings;
    settings.averages = 4;
    Feeder(*engine.ring()).feed(9000);
    engine.tick(settings, axis, t0);
    ASSERT_EQ(engine.spectrogram().filled, 1);
    ASSERT_TRUE(engine.acquirer.frame().has_value());
    const SpectrumAnalyzer* analyzer = engine.analyzer();

    // The new ring also has a new rate, so the acquirer must take both from the one reset call.
    auto ring = std::make_shared<SampleRing>(2, 12 * 44100);
    engine.reset(ring, 44100);
    EXPECT_EQ(engine.ring(), ring);
    EXPECT_EQ(engine.sampleRate(), 44100);
    EXPECT_EQ(engine.acquirer.sampleRate(), 44100);
    EXPECT_FALSE(engine.acquirer.frame().has_value());
    EXPECT_EQ(engine.acquirer.status(), AcquisitionStatus::waiting);
    // −1 means nothing has been scanned yet; after the tick below the position equals the new
    // ring's total.
    EXPECT_EQ(engine.acquirer.scannedTo(), -1);
    EXPECT_EQ(engine.averagers()[0].count, 0);
    EXPECT_TRUE(engine.spectra().empty());
    EXPECT_TRUE(engine.peakHold().empty());
    // Reset leaves one empty peak list per channel but no entries at all in spectra and peakHold,
    // so those two must be checked before they are indexed.
    EXPECT_EQ(engine.peaks(), std::vector<std::vector<SpectralPeak>>(2));
    EXPECT_EQ(engine.spectrogram().filled, 0);
    // −200 is the value of a cell that holds no column.
    EXPECT_TRUE(std::ranges::all_of(engine.spectrogram().cells, [](float v) { return v == -200; }));
    // The step times, analyzer and its settings stay.
    EXPECT_EQ(engine.lastTick, t0);
    EXPECT_EQ(engine.lastSpectrum, t0);
    EXPECT_EQ(engine.lastSpectrogramRow, t0);
    EXPECT_EQ(engine.analyzer(), analyzer);
    EXPECT_EQ(engine.spectrumSettings(), settings);

    Feeder(*ring).feed(9000);
    // Since the step times survive the reset, the next tick has to clear them: 0.1 s is beyond the
    // 4 ms gate and the spectrum interval, whereas a tick at t0 would be ignored.
    engine.tick(settings, axis, t0 + 0.1);
    EXPECT_EQ(engine.acquirer.scannedTo(), 9000);
    EXPECT_EQ(engine.averagers()[0].count, 1);
    EXPECT_TRUE(engine.acquirer.frame().has_value());
}

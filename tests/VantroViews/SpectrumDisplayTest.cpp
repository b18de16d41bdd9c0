/*
 * Checks a spectrum widget built on an AppModel, from its pulls on the engine to what a screen
 * reader is told. feedTones puts two channels of tones and noise into the ring of the model's
 * engine, and setDisplay picks the display mode. The spectra come from a paint: grab() forces one
 * without a visible window, and that paint pulls the engine. So samples and setup go in before the
 * grab, and spectra, accessible text and pictures are read after it.
 */
#include "RingFeed.h"

#include "Vantro/Displays/DisplayTimeline.h"
#include "Vantro/Displays/SpectrumDisplay.h"
#include "Vantro/Model/AppModel.h"

#include "tests/support/Screenshot.h"
#include "tests/support/Signals.h"

#include <QAccessible>
#include <QImage>
#include <gtest/gtest.h>

#include <random>

using ScopeKit::DisplayMode;
using ScopeKit::SpectralPeak;
using Vantro::SpectrumDisplay;

namespace {

constexpr double rate = 48000;

// Half a second of two channels: channel 1 a 1 kHz tone at −20 dBFS with two
// harmonics, channel 2 a 3 kHz tone at −30 dBFS, both over noise near −100 dB a bin.
void feedTones(Vantro::AppModel& model)
{
    TestSupport::Samples one = TestSupport::sine(1000, -20, 0.5, rate);
    const TestSupport::Samples second = TestSupport::sine(2000, -60, 0.5, rate);
    const TestSupport::Samples third = TestSupport::sine(3000, -70, 0.5, rate);
    TestSupport::Samples two = TestSupport::sine(3000, -30, 0.5, rate);
    std::mt19937 random(7);
    // A standard deviation of 1e-4 is 20·log10(1e-4) = −80 dB over the whole band. Spread over
    // many bins it leaves much less in each, well under the −70 dB harmonic.
    std::normal_distribution<double> noise(0, 1e-4);
    for (std::size_t i = 0; i < one.size(); ++i) {
        one[i] += second[i] + third[i] + noise(random);
        two[i] += noise(random);
    }
    TestRings::feed(*model.engine().ring(), std::vector<float>(one.begin(), one.end()),
                    std::vector<float>(two.begin(), two.end()));
}

void setDisplay(Vantro::AppModel& model, DisplayMode mode)
{
    // Works on a copy of the whole setup and writes it back, so the other settings keep their
    // values.
    auto setup = model.setup();
    setup.display = mode;
    model.setSetup(setup);
}

} // namespace

TEST(SpectrumDisplay, PullsTheEngineOnlyWhileRunningAndNotBeneathTheScope)
{
    struct Case {
        bool running;
        DisplayMode mode;
        bool pulls;
    } cases[] = {
        {true, DisplayMode::spectrum, true},
        {true, DisplayMode::scopeAndSpectrum, false},
        {false, DisplayMode::spectrum, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.running << " " << int(c.mode));
        Vantro::AppModel model(false);
        feedTones(model);
        setDisplay(model, c.mode);
        model.setRunning(c.running);
        SpectrumDisplay display(model);
        display.resize(640, 360);
        display.grab();
        // A tick above zero shows that the paint reached the engine. A pull leaves one spectrum
        // for each of the two channels, and without one the list stays empty.
        EXPECT_EQ(model.engine().lastTick > 0, c.pulls);
        EXPECT_EQ(model.engine().spectra().size(), c.pulls ? 2u : 0u);
    }
}

TEST(SpectrumDisplay, RedrawsOnATimerOnlyWhileRunningAndShown)
{
    Vantro::AppModel model(false);
    SpectrumDisplay display(model);
    const auto* timeline = display.findChild<Vantro::DisplayTimeline*>();
    ASSERT_NE(timeline, nullptr);
    EXPECT_FALSE(timeline->active()) << "not shown yet";
    display.show();
    EXPECT_TRUE(timeline->active());
    model.setRunning(false);
    EXPECT_FALSE(timeline->active());
    model.setRunning(true);
    EXPECT_TRUE(timeline->active());
    display.hide();
    EXPECT_FALSE(timeline->active());
}

TEST(SpectrumDisplay, TellsAssistiveTechnologiesTheFirstThreePeaksOfEachChannel)
{
    Vantro::AppModel model(false);
    feedTones(model);
    SpectrumDisplay display(model);
    // The peaks are found during this paint; the text below is read from its result.
    display.grab();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&display);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Spectrum display");
    EXPECT_EQ(accessible->text(QAccessible::Value).toStdString(),
              "Channel 1 peaks: 1.00 kHz −20.0 dBFS, 2.00 kHz −60.0 dBFS, 3.00 kHz −70.0 dBFS. "
              "Channel 2 peaks: 3.00 kHz −30.0 dBFS.");

    // The values exercise rounding and units: −3.04 reads −3.0, and 1320 Hz turns into 1.32 kHz
    // while 880 stays in Hz. The fourth peak, d, must be missing from the summary.
    const SpectralPeak a{440, -3.04, 0}, b{880, -40, 0}, c{1320, -50, 0}, d{1760, -60, 0};
    EXPECT_EQ(SpectrumDisplay::peakSummary({{}, {}}), "No peaks above the floor.");
    EXPECT_EQ(SpectrumDisplay::peakSummary({}), "No peaks above the floor.");
    EXPECT_EQ(SpectrumDisplay::peakSummary({{}, {a, b, c, d}}).toStdString(),
              "Channel 2 peaks: 440 Hz −3.0 dBFS, 880 Hz −40.0 dBFS, 1.32 kHz −50.0 dBFS.");
}

TEST(SpectrumDisplay, Screenshots)
{
    Vantro::AppModel model(false);
    auto setup = model.setup();
    setup.display = DisplayMode::spectrum;
    setup.spectrum.peakHold = true;
    setup.spectrum.peakLabels = 8;
    model.setSetup(setup);
    feedTones(model);
    SpectrumDisplay display(model);
    display.resize(800, 420);
    display.grab();
    TestSupport::screenshot(display, "spectrum-display");

    // Twice the pixels at a ratio of 2 keep the logical size at 800 by 420, so the layout matches
    // the first picture at double the detail.
    QImage doubled(display.size() * 2, QImage::Format_RGB32);
    doubled.setDevicePixelRatio(2);
    display.render(&doubled);
    TestSupport::screenshot(doubled, "spectrum-display@2x");
}

/*
 * Checks the lines of text that the cursor readout shows, first from the setup alone and then with
 * a captured frame behind it. The first test hands a table of model changes and expected lines to
 * a shared helper; no samples are fed there, so the readings at the cursors stay dashes. The
 * second fills a ring with a synthetic square wave, gives it to the model's engine and ticks the
 * model once by hand. The same view must then read the wave on both sides of the trigger, and
 * follow a calibration and an inversion without another tick.
 */
#include "Vantro/Displays/CursorReadoutView.h"
#include "Vantro/Model/AppModel.h"

#include "ReadoutValue.h"
#include "RingFeed.h"
#include "SetupChange.h"
#include "ShownTexts.h"
#include "TextCases.h"

#include "ScopeKit/SampleRing.h"
#include "ScopeKit/SyntheticSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ScopeKit::ChannelCalibration;
using ScopeKit::ScopeSetup;
using TestViews::changeSetup;
using Vantro::AppModel;
using Vantro::InputState;

namespace {

constexpr double rate = 48000;

// Leaves the level cursors as they are, so that a case can switch on both kinds. Times are in
// seconds: −0.001 and 0.001 read as a Δt of 2.00 ms.
void showTime(ScopeSetup& s, double t1, double t2)
{
    s.cursors.showTime = true;
    s.cursors.t1 = t1;
    s.cursors.t2 = t2;
}

} // namespace

TEST(CursorReadoutView, ReadsTheCursorsWithoutAFrame)
{
    // Δt is t2 − t1 with its sign, while 1/Δt takes the magnitude: 0.002 and −0.0005 give −2.50 ms
    // and 1 / 0.0025 = 400 Hz. Cursors on the same time give 0 s and a dash in place of the
    // reciprocal.
    TestViews::expectShownTexts<Vantro::CursorReadoutView>({
        {"time cursors", [](AppModel& m) { changeSetup(m, [](ScopeSetup& s) { showTime(s, -0.001, 0.001); }); },
         {"Δt", "2.00 ms", "1/Δt 500 Hz", "Ch 1 at t1, t2", "—", "—", "Ch 2 at t1, t2", "—", "—"}},
        {"t1 on t2", [](AppModel& m) { changeSetup(m, [](ScopeSetup& s) { showTime(s, 0.0005, 0.0005); }); },
         {"Δt", "0 s", "1/Δt —", "Ch 1 at t1, t2", "—", "—", "Ch 2 at t1, t2", "—", "—"}},
        {"t1 after t2", [](AppModel& m) { changeSetup(m, [](ScopeSetup& s) { showTime(s, 0.002, -0.0005); }); },
         {"Δt", "−2.50 ms", "1/Δt 400 Hz", "Ch 1 at t1, t2", "—", "—", "Ch 2 at t1, t2", "—", "—"}},
        {"a mono input drops channel 2's row",
         [](AppModel& m) {
             m.setInputState(InputState::running("Mic", rate, 1));
             changeSetup(m, [](ScopeSetup& s) { showTime(s, -0.001, 0.001); });
         },
         {"Δt", "2.00 ms", "1/Δt 500 Hz", "Ch 1 at t1, t2", "—", "—"}},
        {"channel 2 switched off keeps its row",
         [](AppModel& m) {
             changeSetup(m, [](ScopeSetup& s) {
                 showTime(s, -0.001, 0.001);
                 // A channel that is switched off still belongs to the input, so its row stays;
                 // only an input without a second channel removes it.
                 s.channels[1].enabled = false;
             });
         },
         {"Δt", "2.00 ms", "1/Δt 500 Hz", "Ch 1 at t1, t2", "—", "—", "Ch 2 at t1, t2", "—", "—"}},
        {"level cursors", [](AppModel& m) { changeSetup(m, [](ScopeSetup& s) { s.cursors.showLevel = true; }); },
         {"ΔV (ch 1)", "400 mFS", "v1 200 mFS  v2 −200 mFS"}},
        {"level cursors on a calibrated channel 2",
         [](AppModel& m) {
             // The calibration changes the unit from mFS to mV but does not scale the cursors: a
             // stored 0.25 reads 250 mV, not 500. ΔV is v1 − v2, the other way round from Δt, so
             // 0.25 − 0.5 gives −250 mV.
             m.storeCalibration(1, ChannelCalibration{2.0, 1});
             changeSetup(m, [](ScopeSetup& s) {
                 s.cursors.showLevel = true;
                 s.cursors.levelChannel = 1;
                 s.cursors.v1 = 0.25;
                 s.cursors.v2 = 0.5;
             });
         },
         {"ΔV (ch 2)", "−250 mV", "v1 250 mV  v2 500 mV"}},
        {"both kinds",
         [](AppModel& m) {
             changeSetup(m, [](ScopeSetup& s) {
                 showTime(s, 0, 0.01);
                 s.cursors.showLevel = true;
             });
         },
         {"Δt", "10.0 ms", "1/Δt 100 Hz", "Ch 1 at t1, t2", "—", "—", "Ch 2 at t1, t2", "—", "—", "ΔV (ch 1)",
          "400 mFS", "v1 200 mFS  v2 −200 mFS"}},
        {"neither kind", [](AppModel&) {}, {}},
    });
}

TEST(CursorReadoutView, ReadsTheAcquirersFrameAtEachTick)
{
    // The demo's 500 Hz square at ±0.6 FS, triggered on its rising edge: low
    // half a millisecond before, high half a millisecond after.
    AppModel model(false);
    Vantro::CursorReadoutView view(model);
    changeSetup(model, [](ScopeSetup& s) { showTime(s, -0.0005, 0.0005); });
    model.setInputState(InputState::running("Demo", rate, 1));
    // Room for two seconds at this rate, 96000 samples; the half second rendered below, 24000
    // samples, fits without wrapping.
    auto ring = std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(2 * rate));
    ScopeKit::SyntheticSource source(ScopeKit::DemoSignal::square, ScopeKit::DemoCircuit::lowPass, rate);
    const auto [left, right] = source.renderArrays(std::int64_t(rate / 2), {});
    TestRings::feed(*ring, left, right);
    model.engine().reset(ring, rate);
    EXPECT_EQ(TestViews::shownTexts(view), (QStringList{"Δt", "1.00 ms", "1/Δt 1.00 kHz", "Ch 1 at t1, t2", "—", "—"}))
        << "no frame until a tick";

    // With a one-channel input, entries 4 and 5 are the readings at t1 and t2. QStringList::value
    // gives an empty string past the end, so a shorter list causes no access out of range.
    const auto values = [&view] {
        const QStringList shown = TestViews::shownTexts(view);
        return std::pair(TestViews::readoutValue(shown.value(4), "FS"), TestViews::readoutValue(shown.value(5), "FS"));
    };
    model.engine().lastTick = 0;
    // This test never starts the model, so the tick that brings in a frame is called directly.
    model.statusTick();
    ASSERT_TRUE(model.engine().acquirer.frame());
    auto [before, after] = values();
    ASSERT_TRUE(before && after) << TestViews::shownTexts(view).join(" | ").toStdString();
    EXPECT_NEAR(*before, -0.6, 0.005);
    EXPECT_NEAR(*after, 0.6, 0.005);

    // Calibrated at 2 V and inverted: the same frame reads in volts at once, the sign turned.
    model.storeCalibration(0, ChannelCalibration{2.0, 1});
    changeSetup(model, [](ScopeSetup& s) { s.channels[0].invert = true; });
    const QStringList shown = TestViews::shownTexts(view);
    const auto low = TestViews::readoutValue(shown.value(4), "V");
    const auto high = TestViews::readoutValue(shown.value(5), "V");
    ASSERT_TRUE(low && high) << shown.join(" | ").toStdString();
    // At t1 the frame holds −0.6 of full scale: times 2 V that is −1.2 V, and inverted 1.2 V. The
    // tolerance doubles with the scale, from 0.005 to 0.01.
    EXPECT_NEAR(*low, 1.2, 0.01);
    EXPECT_NEAR(*high, -1.2, 0.01);
}

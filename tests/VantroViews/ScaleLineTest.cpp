/*
 * Checks that the line under the display words the model's state correctly: scale per channel,
 * time scale, trigger, then rate or phase when there is one to show. The first test is a table,
 * pairing a change to an AppModel with the exact texts expected afterwards, so an item that must
 * vanish is tested by leaving its text out of the list. The second builds a ScaleLine first,
 * changes its model, and reads the accessible names, which spell out what the symbols stand for.
 * Where a case calibrates a channel, it does so before writing the scales.
 */
#include "Vantro/Displays/ScaleLine.h"
#include "Vantro/Model/AppModel.h"

#include "SetupChange.h"
#include "ShownTexts.h"
#include "TextCases.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <functional>

using ScopeKit::ChannelCalibration;
using ScopeKit::ScopeSetup;
using TestViews::changeSetup;
using Vantro::AppModel;
using Vantro::InputState;

namespace {

// Volts at full scale and a probe for a channel; stored before the setup is
// written, since storing rescales the channel.
void calibrate(AppModel& model, int channel, std::optional<double> volts, double probe)
{
    // Without volts a channel reads in FS; with them it reads in volts, as the two forms of
    // expected text show.
    model.storeCalibration(channel, ChannelCalibration{volts, probe});
}

} // namespace

// The order of the expected texts is channel 1, channel 2, time, trigger, then the optional rate
// or phase. A switched-off channel leaves no gap: the time scale simply follows the remaining
// channel.
TEST(ScaleLine, ReadsScalesTriggerRateAndPhase)
{
    TestViews::expectShownTexts<Vantro::ScaleLine>({
        {"defaults", [](AppModel&) {}, {"200 mFS/div", "200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS"}},
        {"an uncalibrated and a calibrated channel",
         [](AppModel& m) {
             // Channel 1 stays uncalibrated, so one line must mix units: its 0.5 reads 500 mFS,
             // while 0.01 on channel 2 is already in volts and reads 10.0 mV.
             calibrate(m, 1, 2.0, 1);
             changeSetup(m, [](ScopeSetup& s) {
                 s.channels[0].scale = 0.5;
                 s.channels[1].scale = 0.01;
                 s.timebase.secondsPerDivision = 0.0002;
             });
         },
         {"500 mFS/div", "10.0 mV/div", "200 µs/div", "T: 1 ↑ 0 FS"}},
        {"probes and an inverted channel",
         [](AppModel& m) {
             // A probe without volts adds its ×10.0 mark but leaves the number alone: a scale of
             // 0.5 still reads 500 mFS. On channel 2 the scale of 20 is likewise shown as 20.0 V,
             // not multiplied by the probe's 100.
             calibrate(m, 0, std::nullopt, 10);
             calibrate(m, 1, 2.0, 100);
             changeSetup(m, [](ScopeSetup& s) {
                 s.channels[0].scale = 0.5;
                 s.channels[1].scale = 20;
                 s.channels[1].invert = true;
             });
         },
         {"500 mFS/div  ×10.0", "20.0 V/div  ×100  ⇅", "1.00 ms/div", "T: 1 ↑ 0 FS"}},
        {"a trigger level on channel 1",
         [](AppModel& m) { changeSetup(m, [](ScopeSetup& s) { s.trigger.level = 0.25; }); },
         {"200 mFS/div", "200 mFS/div", "1.00 ms/div", "T: 1 ↑ 250 mFS"}},
        {"the trigger's channel inverted flips its level",
         [](AppModel& m) {
             changeSetup(m, [](ScopeSetup& s) {
                 s.trigger.level = 0.25;
                 s.channels[0].invert = true;
             });
         },
         {"200 mFS/div  ⇅", "200 mFS/div", "1.00 ms/div", "T: 1 ↑ −250 mFS"}},
        {"a falling trigger on an inverted, calibrated channel 2 with a probe",
         [](AppModel& m) {
             // The trigger level is stored as a fraction of full scale, so the text has to convert
             // it: 0.025 × 2 V × 10 is 0.5 V, and the inversion makes it −500 mV. The slope is not
             // turned round by the inversion: falling still shows ↓.
             calibrate(m, 1, 2.0, 10);
             changeSetup(m, [](ScopeSetup& s) {
                 s.channels[1].scale = 5;
                 s.channels[1].invert = true;
                 s.trigger.source = 1;
                 s.trigger.level = 0.025;
                 s.trigger.slope = ScopeKit::TriggerSlope::falling;
             });
         },
         {"200 mFS/div", "5.00 V/div  ×10.0  ⇅", "1.00 ms/div", "T: 2 ↓ −500 mV"}},
        {"the trigger rate while running", [](AppModel& m) { m.setTriggerRate(1000); },
         {"200 mFS/div", "200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS", "1.00 kHz"}},
        {"no trigger rate while stopped",
         [](AppModel& m) {
             // The rate is set before stopping, so there is a known value for the stopped state to
             // hide.
             m.setTriggerRate(1000);
             m.setRunning(false);
         },
         {"200 mFS/div", "200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS"}},
        {"no trigger rate of 0",
         [](AppModel& m) {
             // A real rate comes first, so that 0 has to take away a text rather than just never
             // produce one.
             m.setTriggerRate(1000);
             m.setTriggerRate(0);
         },
         {"200 mFS/div", "200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS"}},
        {"the phase in the XY display",
         [](AppModel& m) {
             // The phase needs both the XY display and a known value; the cases below take away
             // one of the two at a time.
             changeSetup(m, [](ScopeSetup& s) { s.display = ScopeKit::DisplayMode::xy; });
             m.setXyPhase(AppModel::Phase{1000, -60});
         },
         {"200 mFS/div", "200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS", "Phase −60.0° at 1.00 kHz"}},
        {"no phase in the scope display", [](AppModel& m) { m.setXyPhase(AppModel::Phase{1000, -60}); },
         {"200 mFS/div", "200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS"}},
        {"no phase in XY while none is known",
         [](AppModel& m) {
             changeSetup(m, [](ScopeSetup& s) { s.display = ScopeKit::DisplayMode::xy; });
             // A phase is set and then cleared, so the case covers removing it as well as never
             // having had one.
             m.setXyPhase(AppModel::Phase{1000, -60});
             m.setXyPhase(std::nullopt);
         },
         {"200 mFS/div", "200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS"}},
        {"channel 2 on a mono input", [](AppModel& m) { m.setInputState(InputState::running("Mic", 48000, 1)); },
         {"200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS"}},
        {"channel 2 switched off",
         [](AppModel& m) { changeSetup(m, [](ScopeSetup& s) { s.channels[1].enabled = false; }); },
         {"200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS"}},
        {"channel 1 switched off",
         [](AppModel& m) { changeSetup(m, [](ScopeSetup& s) { s.channels[0].enabled = false; }); },
         {"200 mFS/div", "1.00 ms/div", "T: 1 ↑ 0 FS"}},
    });
}

// The names must follow the model after the line is built, and no event loop runs between the
// changes and the reading, so an update put off to a later event would fail here.
TEST(ScaleLine, NamesEachItemForAssistiveTechnologies)
{
    AppModel model(false);
    Vantro::ScaleLine line(model);
    calibrate(model, 1, 2.0, 10);
    changeSetup(model, [](ScopeSetup& s) {
        s.channels[0].scale = 0.5;
        s.channels[1].scale = 5;
        s.channels[1].invert = true;
        // Source indices count from 0 while the names count from 1, so source 1 is read out as
        // channel 2. Its level is 0.025 × 2 V × 10 = 0.5 V, negated by the inversion.
        s.trigger.source = 1;
        s.trigger.level = 0.025;
        s.trigger.slope = ScopeKit::TriggerSlope::falling;
    });
    model.setTriggerRate(50);

    QStringList names;
    // The search goes through nested children too and keeps their order, so the comparison also
    // fixes the order of the items. Widgets without a name, such as plain containers, are passed
    // over.
    for (const QWidget* item : line.findChildren<QWidget*>())
        if (!item->accessibleName().isEmpty())
            names << item->accessibleName();
    EXPECT_EQ(names, (QStringList{"Channel 1 scale 500 mFS per division", "Channel 2 scale 5.00 V per division",
                                  "Time scale 1.00 ms per division", "Trigger on channel 2, falling, level −500 mV",
                                  "Trigger rate 50.0 Hz"}));
}

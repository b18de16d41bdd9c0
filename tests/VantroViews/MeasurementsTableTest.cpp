/*
 * Checks the measurement rows both as plain data from MeasurementsTable::rows and as labels in a
 * live widget. The tests set up an AppModel through its setters, then compare the resulting texts
 * by row id and by column, where a column stands for a measured channel rather than a fixed
 * channel number. The last test instead feeds rendered demo signals through the engine's ring and
 * calls the model's status tick, then parses the shown texts back into numbers to compare them
 * with theory.
 */
#include "Vantro/Displays/MeasurementsTable.h"
#include "Vantro/Model/AppModel.h"

#include "LocaleRuns.h"
#include "ReadoutValue.h"
#include "RingFeed.h"
#include "SetupChange.h"
#include "ShownTexts.h"

#include "ScopeKit/SampleRing.h"
#include "ScopeKit/SyntheticSource.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

using ScopeKit::ChannelCalibration;
using ScopeKit::DistortionResult;
using ScopeKit::ScopeSetup;
using ScopeKit::WaveformStats;
using TestViews::changeSetup;
using Vantro::AppModel;
using Vantro::InputState;
using Vantro::MeasurementsTable;

namespace {

constexpr double rate = 48000;

// A 1 kHz sine of ±0.25 around 0 with a duty cycle of one half.
WaveformStats sine()
{
    // The order is maximum, minimum, mean, RMS, AC RMS, frequency and duty cycle. The "rms" row
    // shows the fifth value, here 0.25 / √2 ≈ 0.177, and the fourth has no row of its own.
    return {0.25, -0.25, 0, 0.25 / std::sqrt(2), 0.25 / std::sqrt(2), 1000, 0.5};
}

// Both arguments are fractions, not percentages: 0.0005 is shown as "0.050 %". The other fields of
// the result keep their defaults.
DistortionResult distortion(double thd, double thdPlusNoise)
{
    DistortionResult result;
    result.thd = thd;
    result.thdPlusNoise = thdPlusNoise;
    return result;
}

// Each row's values by id.
std::map<QString, QStringList> valuesById(const std::vector<MeasurementsTable::Row>& rows)
{
    // A repeated id would overwrite the earlier row and the map sorts its keys, so duplicates and
    // order have to be checked on the rows themselves, as the first test does.
    std::map<QString, QStringList> values;
    for (const auto& row : rows)
        values[row.id] = row.values;
    return values;
}

} // namespace

TEST(MeasurementsTable, RowsInOrderWithTheirNames)
{
    AppModel model(false);
    QStringList ids, names;
    for (const auto& row : MeasurementsTable::rows(model)) {
        ids << row.id;
        names << row.name;
        // Two dashes, not an empty list: a new model already counts both channels as measured, and
        // a missing result still fills its column.
        EXPECT_EQ(row.values, (QStringList{"—", "—"})) << "nothing measured yet";
    }
    EXPECT_EQ(ids, (QStringList{"vpp", "max", "min", "mean", "rms", "freq", "period", "duty", "thd", "thdn"}));
    EXPECT_EQ(names, (QStringList{"Peak to peak", "Maximum", "Minimum", "Mean", "RMS (AC)", "Frequency", "Period",
                                  "Duty cycle", "THD", "THD+N"}));
}

TEST(MeasurementsTable, FormatsEachMeasuredChannel)
{
    using Stats = std::array<std::optional<WaveformStats>, 2>;
    using Distortions = std::array<std::optional<DistortionResult>, 2>;
    // arrange changes a new model. channels holds the expected zero-based channel indices, and the
    // texts in values follow that same order.
    struct Case {
        const char* name;
        std::function<void(AppModel&)> arrange;
        std::vector<int> channels;
        std::map<QString, QStringList> values;
    } cases[] = {
        {"an uncalibrated sine and a calibrated channel",
         [](AppModel& m) {
             // Calibrating channel index 1 turns its unit from FS to V. The stats are not scaled
             // again by the 2.0: a maximum of 1.5 is shown as "1.50 V", and peak to peak is 1.5 −
             // (−0.5) = "2.00 V".
             m.storeCalibration(1, ChannelCalibration{2.0, 1});
             WaveformStats volts{1.5, -0.5, -0.012, 1, 0.75, 20, 0.25};
             m.setStats(Stats{sine(), volts});
             // The THD+N of 1.5 shows that a ratio above one is not capped: it reads "150 %".
             m.setDistortion(Distortions{distortion(0.0005, 0.001), distortion(0.125, 1.5)});
         },
         {0, 1},
         {{"vpp", {"500 mFS", "2.00 V"}},
          {"max", {"250 mFS", "1.50 V"}},
          {"min", {"−250 mFS", "−500 mV"}},
          {"mean", {"0 FS", "−12.0 mV"}},
          {"rms", {"177 mFS", "750 mV"}},
          {"freq", {"1.00 kHz", "20.0 Hz"}},
          {"period", {"1.00 ms", "50.0 ms"}},
          {"duty", {"50.0 %", "25.0 %"}},
          {"thd", {"0.050 %", "12.5 %"}},
          {"thdn", {"0.100 %", "150 %"}}}},
        {"a flat signal has no frequency, period or duty cycle",
         [](AppModel& m) { m.setStats(Stats{WaveformStats{0.3, 0.3, 0.3, 0.3, 0, std::nullopt, std::nullopt}, {}}); },
         {0, 1},
         {{"vpp", {"0 FS", "—"}},
          {"max", {"300 mFS", "—"}},
          {"min", {"300 mFS", "—"}},
          {"mean", {"300 mFS", "—"}},
          {"rms", {"0 FS", "—"}},
          {"freq", {"—", "—"}},
          {"period", {"—", "—"}},
          {"duty", {"—", "—"}},
          {"thd", {"—", "—"}},
          {"thdn", {"—", "—"}}}},
        {"both channels off: channel 1 alone",
         [](AppModel& m) {
             // Both channels have stats here, so the single expected column comes from the setup
             // and not from missing data.
             m.setStats(Stats{sine(), sine()});
             changeSetup(m, [](ScopeSetup& s) { s.channels[0].enabled = s.channels[1].enabled = false; });
         },
         {0},
         {{"vpp", {"500 mFS"}}, {"freq", {"1.00 kHz"}}, {"thd", {"—"}}}},
        {"a mono input with channel 2 on: channel 1 alone",
         [](AppModel& m) {
             // The second distortion value, 0.5, must not appear: an input of one channel leaves
             // no column for channel 2, even though it is enabled.
             m.setInputState(InputState::running("Mic", rate, 1));
             m.setDistortion(Distortions{distortion(0.02, 0.03), distortion(0.5, 0.5)});
         },
         {0},
         {{"vpp", {"—"}}, {"thd", {"2.00 %"}}}},
        {"channel 1 off: channel 2 alone",
         [](AppModel& m) {
             // With channel 1 off, the first column belongs to channel index 1, so it shows 0.5 as
             // "50.0 %" and not channel 1's "2.00 %".
             m.setDistortion(Distortions{distortion(0.02, 0.03), distortion(0.5, 0.5)});
             changeSetup(m, [](ScopeSetup& s) { s.channels[0].enabled = false; });
         },
         {1},
         {{"thd", {"50.0 %"}}, {"thdn", {"50.0 %"}}}},
    };
    // The expected texts stay the same on every run, so a decimal comma taken from a locale would
    // fail here.
    TestLocales::inEach([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A new model per case keeps calibration, setup and results from leaking into the next
            // one.
            AppModel model(false);
            c.arrange(model);
            EXPECT_EQ(MeasurementsTable::measuredChannels(model), c.channels);
            const auto values = valuesById(MeasurementsTable::rows(model));
            // A case may list just some of the ids, and rows it leaves out go unchecked. A listed
            // id with no row makes at() throw.
            for (const auto& [id, expected] : c.values)
                EXPECT_EQ(values.at(id), expected) << id.toStdString();
        }
    });
}

TEST(MeasurementsTable, ShowsTheRowsInTwoGroupsOfColumns)
{
    AppModel model(false);
    MeasurementsTable table(model);
    EXPECT_EQ(table.accessibleName(), "Measurements");
    // The table already exists at this point, so the texts below also prove that it follows later
    // changes of the model.
    model.storeCalibration(1, ChannelCalibration{2.0, 1});
    // Measured zeros must read "0 FS", unlike the dash of an absent frequency. Channel 2's peak to
    // peak is 0.012 + 0.036 = 48.0 mV.
    model.setStats({WaveformStats{0, 0, 0, 0, 0, std::nullopt, std::nullopt},
                    WaveformStats{0.012, -0.036, -0.012, 0.02, 0.01, std::nullopt, std::nullopt}});
    const QStringList both{"Measurement", "Ch 1", "Ch 2",
                           "Peak to peak", "0 FS", "48.0 mV",
                           "Maximum", "0 FS", "12.0 mV",
                           "Minimum", "0 FS", "−36.0 mV",
                           "Mean", "0 FS", "−12.0 mV",
                           "RMS (AC)", "0 FS", "10.0 mV",
                           "Measurement", "Ch 1", "Ch 2",
                           "Frequency", "—", "—",
                           "Period", "—", "—",
                           "Duty cycle", "—", "—",
                           "THD", "—", "—",
                           "THD+N", "—", "—"};
    EXPECT_EQ(TestViews::shownTexts(table), both);

    // Index 3 is the fourth row, Mean, which holds as long as the labels with an accessible name
    // come one per row and in row order.
    QStringList spoken;
    for (const QLabel* label : table.findChildren<QLabel*>())
        if (!label->accessibleName().isEmpty())
            spoken << label->accessibleName();
    EXPECT_EQ(spoken.value(3), "Mean: channel 1 0 FS, channel 2 −12.0 mV");

    // Channel 1 off: one column, headed and coloured for channel 2.
    changeSetup(model, [](ScopeSetup& s) { s.channels[0].enabled = false; });
    // Read straight after the change with no event processing between, so the table has to update
    // its columns synchronously.
    const QStringList second = TestViews::shownTexts(table);
    EXPECT_EQ(second.mid(0, 5), (QStringList{"Measurement", "Ch 2", "Peak to peak", "48.0 mV", "Maximum"}));
    // Two groups, each with a header and five rows of two texts: 2 × (2 + 10) = 24. Labels left
    // over from the old column would raise the count.
    EXPECT_EQ(second.size(), 2 * (2 + 5 * 2));
}

TEST(MeasurementsTable, ReadsTheStatusTickOfTheDemosSignals)
{
    // The demo's square (500 Hz, ±0.6 FS, and after an RC low pass on channel 2)
    // and its soft-clipped sine (0.55 × tanh(0.8 sin) / tanh(0.8) against a
    // clean 0.4 sine), through the model's own tick.
    const auto tick = [](ScopeKit::DemoSignal signal) {
        auto model = std::make_unique<AppModel>(false);
        model->setInputState(InputState::running("Demo", rate, 2));
        // The ring is sized for two seconds and gets one second of signal, 48,000 samples a
        // channel.
        auto ring = std::make_shared<ScopeKit::SampleRing>(2, std::int64_t(2 * rate));
        ScopeKit::SyntheticSource source(signal, ScopeKit::DemoCircuit::lowPass, rate);
        const auto [left, right] = source.renderArrays(std::int64_t(rate), {});
        TestRings::feed(*ring, left, right);
        model->engine().reset(ring, rate);
        model->engine().lastTick = 0;
        // Called directly, so the result depends on no timer. The rows are copied out as text
        // before the model is destroyed.
        model->statusTick();
        return valuesById(MeasurementsTable::rows(*model));
    };
    const auto value = [](const std::map<QString, QStringList>& values, const QString& id, int column,
                          const QString& unit) {
        const auto parsed = TestViews::readoutValue(values.at(id).value(column), unit);
        EXPECT_TRUE(parsed) << id.toStdString() << ": " << values.at(id).value(column).toStdString();
        // NAN fails every comparison below, so a text that can't be parsed, such as a dash, can't
        // pass as a number.
        return parsed.value_or(NAN);
    };

    const auto square = tick(ScopeKit::DemoSignal::square);
    EXPECT_NEAR(value(square, "vpp", 0, "FS"), 1.2, 0.01);
    EXPECT_NEAR(value(square, "rms", 0, "FS"), 0.6, 0.01);
    EXPECT_NEAR(value(square, "freq", 0, "Hz"), 500, 1);
    EXPECT_NEAR(value(square, "period", 0, "s"), 0.002, 0.00001);
    EXPECT_NEAR(value(square, "duty", 0, "%"), 50, 1);
    EXPECT_NEAR(value(square, "freq", 1, "Hz"), 500, 1);
    // An ideal square's odd harmonics up to the 9th make a THD of about 42 %.
    EXPECT_NEAR(value(square, "thd", 0, "%"), 42, 3);

    // The soft clip's harmonics from a Fourier series of one period, with the
    // analyser's harmonics 2 to 10.
    const auto clipped = [](double phase) { return 0.55 * std::tanh(0.8 * std::sin(phase)) / std::tanh(0.8); };
    // Indexed by harmonic number, so element 0 stays unused.
    std::array<double, 11> amplitude{};
    constexpr int steps = 4096;
    for (int h = 1; h <= 10; ++h) {
        double sine = 0, cosine = 0;
        for (int k = 0; k < steps; ++k) {
            const double phase = 2 * std::numbers::pi * k / steps;
            sine += clipped(phase) * std::sin(h * phase);
            cosine += clipped(phase) * std::cos(h * phase);
        }
        // Over whole periods sin² sums to steps / 2, so the factor 2 / steps gives back the
        // amplitude. hypot makes it independent of phase.
        amplitude[std::size_t(h)] = 2 * std::hypot(sine, cosine) / steps;
    }
    double harmonics = 0;
    for (int h = 2; h <= 10; ++h)
        harmonics += amplitude[std::size_t(h)] * amplitude[std::size_t(h)];
    // Relative to the fundamental, so the 0.55 scale of the clipped signal cancels out.
    const double thd = 100 * std::sqrt(harmonics) / amplitude[1];

    const auto distorted = tick(ScopeKit::DemoSignal::distorted);
    // The tolerance is 1 % of the expected THD, not one percentage point.
    EXPECT_NEAR(value(distorted, "thd", 0, "%"), thd, 0.01 * thd);
    EXPECT_GE(value(distorted, "thdn", 0, "%"), value(distorted, "thd", 0, "%"));
    EXPECT_LT(value(distorted, "thd", 1, "%"), 0.05) << "the clean sine";
    EXPECT_NEAR(value(distorted, "freq", 1, "Hz"), 1000, 2);
    // The clean sine of amplitude 0.4 spans 0.8 from peak to peak.
    EXPECT_NEAR(value(distorted, "vpp", 1, "FS"), 0.8, 0.01);
}

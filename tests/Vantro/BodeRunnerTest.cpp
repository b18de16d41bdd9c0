/*
 * Sweeps the built-in demo circuits and compares the result with the exact response of the same
 * filters, then checks when a sweep is refused, ignored, cancelled or given up. Most tests take a
 * model from runningDemo(), start a sweep, wait in sweepEnds() and read the points, progress and
 * error. The refusal cases use models that were never started, since the checks in
 * startBodeSweep() act before any audio is needed.
 */
#include "tests/Vantro/ModelFixture.h"
#include "tests/Vantro/ModelServer.h"

#include "ScopeKit/Biquad.h"
#include "ScopeKit/BodeMath.h"
#include "ScopeKit/DemoSignal.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Model/BodeSweepTask.h"
#include "tests/support/PulseServer.h"

#include <cmath>
#include <limits>

using Vantro::AppModel;
using Vantro::InputSource;
using Vantro::Sheet;
using ScopeKit::BodePoint;
using ScopeKit::DemoCircuit;
using ScopeKit::DemoSignal;
using TestSupport::PulseServer;
using namespace ModelServer;

namespace {

// Compared with bodeError() as whole texts. In AbsurdPlansEndCleanly this one also marks the case
// that the test itself has to cancel.
const QString stopped = "Sweep stopped.";
const QString fellBehind = "The sweep fell behind the input. Try fewer points per decade.";

// A model playing the demo, its input running.
std::unique_ptr<AppModel> runningDemo()
{
    // The result is dropped: the call is there so that the shared server exists before the model.
    PulseServer::shared();
    auto model = std::make_unique<AppModel>(false);
    model->start();
    EXPECT_TRUE(waitFor([&] { return model->inputState().isRunning(); }));
    return model;
}

// Also true when the sweep failed or never began, so callers check the error as well.
bool sweepEnds(AppModel& model, int milliseconds = 30000)
{
    return waitFor([&] { return !model.bodeRunning(); }, milliseconds);
}

} // namespace

TEST_F(LiveModelTest, DemoCircuitsMeasureTheirOwnResponse)
{
    auto model = runningDemo();
    // One model runs all four sweeps in turn, so each start must also replace the points and
    // progress of the last.
    for (auto circuit : {DemoCircuit::lowPass, DemoCircuit::highPass, DemoCircuit::bandPass, DemoCircuit::rcLowPass}) {
        SCOPED_TRACE(int(circuit));
        auto setup = model->setup();
        setup.demoCircuit = circuit;
        setup.bode.pointsPerDecade = 8;
        model->setSetup(setup);
        model->startBodeSweep();
        ASSERT_TRUE(model->bodeRunning());
        // Starting switches the demo to loopback, the signal that sends the generator through the
        // circuit.
        EXPECT_EQ(model->setup().demo, DemoSignal::loopback);
        ASSERT_TRUE(sweepEnds(*model));
        EXPECT_FALSE(model->bodeError()) << model->bodeError()->toStdString();
        EXPECT_EQ(model->bodeProgress(), 1);

        // The exact response at the same frequencies.
        const auto filter = ScopeKit::biquad(circuit, model->engine().sampleRate());
        std::vector<BodePoint> exact;
        for (const auto& p : model->bodePoints()) {
            ASSERT_TRUE(p.valid) << p.frequency;
            const auto response = filter.response(p.frequency, model->engine().sampleRate());
            // Taken at the measured frequencies, so both corners are found on the same grid and
            // its coarseness does not count as a measuring error.
            exact.push_back({p.frequency, response.gainDB, response.phaseDegrees, 0, true});
        }
        using ScopeKit::BodeMath::lowerCorner, ScopeKit::BodeMath::upperCorner;
        for (auto corner : {&lowerCorner, &upperCorner}) {
            const auto measured = corner(model->bodePoints(), 3);
            const auto expected = corner(exact, 3);
            // A circuit can lack one of the corners, as a low-pass has no lower one. Then the
            // measurement must not find one either.
            ASSERT_EQ(bool(measured), bool(expected));
            if (!expected)
                continue;
            EXPECT_NEAR(*measured, *expected, *expected * 0.01);
            // The phase at the point nearest the corner.
            const auto nearest = std::ranges::min_element(model->bodePoints(), {}, [&](const BodePoint& p) {
                return std::abs(std::log(p.frequency / *expected));
            });
            const auto response = filter.response(nearest->frequency, model->engine().sampleRate());
            ASSERT_TRUE(nearest->phaseDegrees);
            EXPECT_NEAR(*nearest->phaseDegrees, response.phaseDegrees, 2);
        }
    }
    EXPECT_EQ(model->setup().demo, DemoSignal::loopback) << "loopback stays after the sweep";
    // output() can be null, so it is tested before it is asked whether it plays.
    EXPECT_FALSE(model->output() && model->output()->playing()) << "the demo never opens an output stream";
}

TEST_F(LiveModelTest, StartingIsRefusedOrIgnoredInTheseCases)
{
    {
        AppModel model(false);
        model.setSource(InputSource::file("/tmp/take.wav"));
        model.startBodeSweep();
        EXPECT_EQ(model.bodeError(), "The sweep needs the generator: choose a demo signal or an audio input, not a file.");
        // The warning has not been accepted here either, yet no sheet appears: a file is refused
        // before the warning is considered.
        EXPECT_FALSE(model.sheet());
        EXPECT_FALSE(model.bodeTask());
    }
    {
        // A device before the warning: the sheet, the error untouched; then a stopped input.
        AppModel model(false);
        model.setSource(InputSource::device("no_such_sink.monitor"));
        // An error set beforehand shows that the path to the sheet returns without clearing it.
        model.setBodeError(QString("old"));
        model.startBodeSweep();
        EXPECT_EQ(model.sheet(), Sheet::generatorWarning(true));
        EXPECT_EQ(model.bodeError(), "old");
        // With the warning out of the way the next check is reached: this input was never started.
        model.setGeneratorWarningAccepted(true);
        model.startBodeSweep();
        EXPECT_EQ(model.bodeError(), "Start an input first: the sweep measures what comes back in.");
        EXPECT_FALSE(model.bodeTask());
    }
    {
        // A second start while one runs changes nothing; a stop keeps the points so far.
        auto model = runningDemo();
        model->startBodeSweep();
        // Kept to tell the running task from a new one after the second start.
        auto* task = model->bodeTask();
        ASSERT_TRUE(waitFor([&] { return model->bodePoints().size() >= 3; }));
        model->setBodeError(QString("kept"));
        model->startBodeSweep();
        EXPECT_EQ(model->bodeTask(), task);
        EXPECT_EQ(model->bodeError(), "kept");
        model->cancelBodeSweep();
        // Cancelling only asks for the end, so the test waits for it, but for no more than a
        // second.
        ASSERT_TRUE(sweepEnds(*model, 1000));
        EXPECT_EQ(model->bodeError(), stopped);
        const auto measured = model->bodePoints().size();
        EXPECT_GE(measured, 3u);
        // The same settings and rate give the same list of frequencies. Progress is points
        // measured over points planned, so 3 of 30 would read 0.1.
        ScopeKit::BodeSweep planned(model->setup().bode, model->engine().sampleRate());
        EXPECT_DOUBLE_EQ(model->bodeProgress(), double(measured) / double(planned.frequencies.size()));
        EXPECT_FALSE(model->generatorRenderer().postedCommand().running) << "the setup's generator, off";
    }
}

TEST_F(LiveModelTest, AbsurdPlansEndCleanly)
{
    auto model = runningDemo();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double settle, minimumSeconds;
        std::optional<QString> error;
    } cases[] = {
        {nan, 0.01, std::nullopt}, // never taken into the setup: the plan keeps its settle
        {-inf, 0.01, std::nullopt},
        {1e300, 0.01, stopped},    // held to 10 s: stopped while it waits
        {0.01, 1e9, fellBehind},   // a block beyond the readable half, refused before waiting
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settle);
        // The setup is set twice. The first call puts in known good values, so a settle time that
        // is then rejected leaves 0.05 s and not what the case before left behind.
        auto setup = model->setup();
        // A single frequency, so a sweep that succeeds gives exactly one point.
        setup.bode.startHz = setup.bode.stopHz = 1000;
        setup.bode.settleSeconds = 0.05;
        setup.bode.minimumSeconds = 0.01;
        model->setSetup(setup);
        setup.bode.settleSeconds = c.settle;
        setup.bode.minimumSeconds = c.minimumSeconds;
        model->setSetup(setup);
        EXPECT_TRUE(std::isfinite(model->setup().bode.settleSeconds));
        model->startBodeSweep();
        // Still running after 300 ms shows that the long settle is in force. It is held to 10 s,
        // beyond the 3 s allowed below, so only the cancel can end this case in time.
        if (c.error == stopped) {
            QTest::qWait(300);
            EXPECT_TRUE(model->bodeRunning());
            model->cancelBodeSweep();
        }
        ASSERT_TRUE(sweepEnds(*model, 3000));
        EXPECT_EQ(model->bodeError(), c.error);
        EXPECT_EQ(model->bodePoints().size(), c.error ? 0u : 1u);
    }
    // The limits themselves: NaN becomes the default of 0.05 s, negative values become 0 and
    // anything above 10 s becomes 10.
    EXPECT_EQ(Vantro::BodeSweepTask::settleSeconds(nan), 0.05);
    EXPECT_EQ(Vantro::BodeSweepTask::settleSeconds(-1), 0);
    EXPECT_EQ(Vantro::BodeSweepTask::settleSeconds(11), 10);
}

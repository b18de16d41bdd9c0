/*
 * Puts a Bode panel on top of a demo model and checks both directions between them. Points,
 * progress, errors and the source are set on the model and read back from the panel's labels,
 * buttons and accessible text; fields, combo boxes and sliders are operated and the resulting plan
 * is read from the model's setup. One test runs a real sweep over the demo and so has to wait on
 * the event loop, while the others read their results at once. The last test saves screenshots and
 * compares the canvas with a direct call of the chart's drawing function.
 */
#include "DemoModel.h"
#include "SetupChange.h"

#include "Vantro/Bode/BodeCanvas.h"
#include "Vantro/Bode/BodeChart.h"
#include "Vantro/Bode/BodePanel.h"
#include "Vantro/Components/Chip.h"
#include "Vantro/Components/NumberField.h"
#include "Platform/Desktop/SymbolView.h"
#include "Vantro/Components/ValueSlider.h"
#include "Vantro/Displays/DisplayPalette.h"

#include "ScopeKit/Format.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ScopeKit::BodePoint;
using Vantro::BodePanel;

namespace {

// Makes a new panel for each test on the base fixture's model. The base SetUp goes first because
// the panel is built on that model, and the panel is destroyed before the base TearDown for the
// same reason.
class BodePanelTest : public DemoModelTest {
protected:
    void SetUp() override
    {
        DemoModelTest::SetUp();
        panel = std::make_unique<BodePanel>(model());
        panel->resize(1000, 600);
        // A widget in a hidden window reports isVisible() as false, so the visibility checks need
        // the panel shown.
        panel->show();
    }
    void TearDown() override
    {
        panel.reset();
        DemoModelTest::TearDown();
    }

    // The text a screen reader gets for the drawn canvas.
    QString canvasValue() const
    {
        return QAccessible::queryAccessibleInterface(panel->canvas())->text(QAccessible::Value);
    }

    std::unique_ptr<BodePanel> panel;
};

// A valid point gets phase 0 and an invalid one none, as the summaries depend on the gains alone.
BodePoint point(double frequency, double gain, bool valid = true)
{
    return {frequency, gain, valid ? std::optional<double>(0) : std::nullopt, gain, valid};
}

} // namespace

TEST_F(BodePanelTest, SummarySaysCornersAndPeakOrHowManyPointsOrNone)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Corners are interpolated on the logarithmic axis: between 100 Hz at −6 dB and 1000 Hz at 0
    // dB, −3 lies halfway, at √(100 × 1000) = 316 Hz. Of two equal peaks the first is named. In
    // that row no gain lies 3 dB below 2.5, so no corner is given. An infinite gain is passed
    // over, and without a valid point the summary gives just the count.
    struct Case {
        std::vector<BodePoint> points;
        QString summary;
    } cases[] = {
        {{}, "No sweep yet."},
        {{point(100, -1, false), point(1000, -2, false), point(2000, -3, false)}, "3 points measured."},
        {{point(100, 0), point(1000, -3), point(2000, -9)}, "High −3 dB corner 1.00 kHz · Peak 0.0 dB at 100 Hz"},
        {{point(100, -6), point(1000, 0), point(10000, -6)},
         "Low −3 dB corner 316 Hz · High −3 dB corner 3.16 kHz · Peak 0.0 dB at 1.00 kHz"},
        {{point(100, 1), point(200, 2.5), point(400, 2.5)}, "Peak 2.5 dB at 200 Hz"},
        {{point(100, inf), point(1000, -4.26)}, "Peak −4.3 dB at 1.00 kHz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        model().setBodePoints(c.points);
        EXPECT_EQ(canvasValue(), c.summary);
        // With no points the status line stays empty, while the canvas still says so in its
        // accessible text.
        EXPECT_EQ(panel->status()->text(), c.points.empty() ? QString() : c.summary);
        EXPECT_FALSE(panel->warning()->isVisible());
        EXPECT_EQ(panel->exportCSV()->isEnabled(), !c.points.empty());
        EXPECT_EQ(panel->canvas()->emptyState()->isVisible(), c.points.empty());
    }
    // The points of the last row are still set: the error takes the summary's place in the status
    // line and leaves the points exportable.
    model().setBodeError("Sweep stopped.");
    EXPECT_EQ(panel->status()->text(), "Sweep stopped.");
    EXPECT_TRUE(panel->warning()->isVisible());
    EXPECT_TRUE(panel->exportCSV()->isEnabled()) << "stopping keeps the points";
}

TEST_F(BodePanelTest, RowsFollowTheSweepAndRunAndStopReachTheModel)
{
    const QString estimate =
        "About " + QString::fromStdString(ScopeKit::Format::engineering(ScopeKit::BodePlan().estimatedDuration(48000), "s", 3));
    // Run and estimate share their place with Stop and progress, so one pair shows at a time. The
    // bar counts in thousandths, 0.25 being 250, and keeps its value while hidden, as the last row
    // shows.
    struct Row {
        bool running;
        double progress;
    } rows[] = {{false, 0}, {true, 0.25}, {true, 1}, {false, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.running);
        model().setBodeRunning(r.running);
        model().setBodeProgress(r.progress);
        EXPECT_EQ(panel->run()->isVisible(), !r.running);
        EXPECT_EQ(panel->estimate()->isVisible(), !r.running);
        EXPECT_EQ(panel->stop()->isVisible(), r.running);
        EXPECT_EQ(panel->progress()->isVisible(), r.running);
        EXPECT_EQ(panel->progress()->value(), int(r.progress * 1000));
        EXPECT_EQ(panel->estimate()->text(), estimate);
        // No points are set in these rows, so running alone decides whether the empty state shows.
        EXPECT_EQ(panel->canvas()->emptyState()->isVisible(), !r.running) << "no points yet";
    }
    EXPECT_EQ(panel->stop()->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(panel->progress()->accessibleName(), "Sweep progress");

    // The estimate follows the plan.
    TestViews::changeSetup(model(), [](ScopeKit::ScopeSetup& s) { s.bode.pointsPerDecade = 3; });
    EXPECT_EQ(panel->estimate()->text(),
              "About " + QString::fromStdString(ScopeKit::Format::engineering(model().setup().bode.estimatedDuration(48000), "s", 3)));

    // Run starts a sweep over the demo; Stop ends it, its points kept and why it ended shown.
    QTest::mouseClick(panel->run(), Qt::LeftButton);
    ASSERT_TRUE(model().bodeRunning());
    // Waits for a first point before stopping; otherwise the check that points are kept would have
    // none to keep.
    ASSERT_TRUE(waitFor([this] { return !model().bodePoints().empty(); }));
    QTest::mouseClick(panel->stop(), Qt::LeftButton);
    // The sweep ends through the event loop, not within the click.
    ASSERT_TRUE(waitFor([this] { return !model().bodeRunning(); }));
    EXPECT_EQ(panel->status()->text(), "Sweep stopped.");
    EXPECT_TRUE(panel->warning()->isVisible());
    EXPECT_TRUE(panel->exportCSV()->isEnabled());
    EXPECT_FALSE(panel->canvas()->emptyState()->isVisible());
}

TEST_F(BodePanelTest, ControlsWriteThePlanAndTheDemoCircuit)
{
    // Typed ends are held to 1 … 96000 Hz; a start above the stop stands, the plan orders them.
    const struct {
        Vantro::NumberField* field;
        const char* typed;
        double start, stop;
    } typing[] = {
        {panel->from(), "0", 1, 20000},
        {panel->to(), "200000", 1, 96000},
        {panel->from(), "5000", 5000, 96000},
        {panel->to(), "100", 5000, 100},
    };
    for (const auto& t : typing) {
        SCOPED_TRACE(t.typed);
        t.field->field()->setFocus();
        // Selected first, so the typed digits replace the old number instead of joining it. Return
        // then commits the value.
        t.field->field()->selectAll();
        QTest::keyClicks(t.field->field(), t.typed);
        QTest::keyClick(t.field->field(), Qt::Key_Return);
        EXPECT_EQ(model().setup().bode.startHz, t.start);
        EXPECT_EQ(model().setup().bode.stopHz, t.stop);
    }

    panel->pointsPerDecade()->setCurrentIndex(panel->pointsPerDecade()->findText("24"));
    EXPECT_EQ(model().setup().bode.pointsPerDecade, 24);
    panel->reference()->setCurrentIndex(1);
    EXPECT_EQ(model().setup().bode.reference, ScopeKit::BodeReference::generatorLevel);
    panel->settle()->slider()->setValue(9); // 0.01 + 9 steps of 0.01
    EXPECT_NEAR(model().setup().bode.settleSeconds, 0.1, 1e-9);
    EXPECT_EQ(panel->settle()->text(), "100 ms");

    EXPECT_TRUE(panel->demoChip()->isVisible());
    EXPECT_EQ(panel->demoChip()->text(), "Demo circuit");
    QStringList circuits;
    for (int i = 0; i < panel->demoCircuit()->count(); ++i)
        circuits << panel->demoCircuit()->itemText(i);
    EXPECT_EQ(circuits, QStringList({"2 kHz low-pass", "200 Hz high-pass", "1 kHz band-pass", "1 kHz RC low-pass"}));
    // The index follows the list checked above: 2 is the band-pass and 3 the RC low-pass. The
    // second change comes from the model and must move the combo box.
    panel->demoCircuit()->setCurrentIndex(2);
    EXPECT_EQ(model().setup().demoCircuit, ScopeKit::DemoCircuit::bandPass);
    TestViews::changeSetup(model(), [](ScopeKit::ScopeSetup& s) { s.demoCircuit = ScopeKit::DemoCircuit::rcLowPass; });
    EXPECT_EQ(panel->demoCircuit()->currentIndex(), 3);

    EXPECT_NE(panel->canvas()->emptyText()->text().indexOf("demo circuit"), -1);
    // Away from the demo, its circuit has no meaning: chip and choice disappear and the empty text
    // explains the wiring instead.
    model().setSource(Vantro::InputSource::device("elsewhere"));
    EXPECT_FALSE(panel->demoChip()->isVisible());
    EXPECT_FALSE(panel->demoCircuit()->isVisible());
    EXPECT_TRUE(panel->canvas()->emptyText()->text().startsWith("Connect the generator’s output"));
}

TEST_F(BodePanelTest, AStoredLevelAboveTheSlidersRangeIsLeftAlone)
{
    model().setAllowFullLevel(false);
    // −3 dB lies above the −6 allowed without full level, so the panel shows −6.0 while the setup
    // keeps −3. Allowing full level brings the stored value back.
    TestViews::changeSetup(model(), [](ScopeKit::ScopeSetup& s) { s.bode.levelDB = -3; });
    EXPECT_EQ(panel->level()->text(), "−6.0 dBFS") << "what plays";
    model().setAllowFullLevel(true);
    EXPECT_EQ(panel->level()->text(), "−3.0 dBFS");
    model().setAllowFullLevel(false);
    // An unrelated change refreshes the panel while the level slider rests at its maximum. If that
    // refresh wrote the slider's value back, the stored −3 would become −6.
    TestViews::changeSetup(model(), [](ScopeKit::ScopeSetup& s) { s.bode.settleSeconds = 0.2; });
    EXPECT_EQ(model().setup().bode.levelDB, -3);
    EXPECT_EQ(panel->level()->slider()->value(), panel->level()->slider()->maximum());

    // Moving the slider by hand does write: one step is 1 dB, counted from −60.
    panel->level()->slider()->setValue(30); // −60 + 30
    EXPECT_EQ(model().setup().bode.levelDB, -30);
}

TEST_F(BodePanelTest, Pictures)
{
    std::vector<BodePoint> points;
    for (double f : model().setup().bode.frequencies(48000)) {
        const double r = f / 2000;
        // A second-order low-pass at 2 kHz: at r = 1 it gives −3 dB and −90°. atan2 carries the
        // phase on towards −180° above that, where a plain arctangent would jump.
        points.push_back({f, -10 * std::log10(1 + r * r * r * r), -std::atan2(std::sqrt(2) * r, 1 - r * r) * 180 / M_PI,
                          -12, true});
    }
    for (const auto& [palette, theme] :
         {std::pair{TestSupport::lightPalette(), "light"}, std::pair{TestSupport::darkPalette(), "dark"}}) {
        const TestSupport::PaletteScope scope(palette);
        // The light pass leaves its points and error in the model, so both are cleared before the
        // empty picture of the dark one.
        model().setBodePoints({});
        model().setBodeError(std::nullopt);
        TestSupport::screenshot(*panel, std::string("bode-panel-empty-") + theme);
        model().setBodePoints(points);
        TestSupport::screenshot(*panel, std::string("bode-panel-") + theme);
        model().setBodeRunning(true);
        model().setBodeProgress(0.4);
        model().setBodeError("The input changed during the sweep.");
        TestSupport::screenshot(*panel, std::string("bode-panel-running-") + theme);
        model().setBodeRunning(false);
    }

    // The canvas draws the chart at its own origin, wherever it lies in the window.
    model().setBodeError(std::nullopt);
    const QRect place(panel->canvas()->mapTo(panel.get(), QPoint(0, 0)), panel->canvas()->size());
    // At the top of the panel, a chart drawn at the window's origin would look right by chance.
    ASSERT_GT(place.top(), 0);
    // Converted to the format of the picture drawn below, so that pixel values compare directly.
    const QImage shown = panel->grab().toImage().copy(place).convertToFormat(QImage::Format_RGB32);
    QImage drawn(place.size(), QImage::Format_RGB32);
    drawn.fill(Vantro::DisplayPalette::background());
    QPainter painter(&drawn);
    Vantro::drawBodeChart(painter, points, model().setup().bode, place.width(), place.height(), 48000);
    // Drawing has to be finished before the pixels are read.
    painter.end();
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            differing += shown.pixel(x, y) != drawn.pixel(x, y);
    // Fewer than one pixel in 1000 may differ: at 800 × 400 that allows 319. A chart shifted by a
    // few points would change far more.
    EXPECT_LT(differing, drawn.width() * drawn.height() / 1000);
}

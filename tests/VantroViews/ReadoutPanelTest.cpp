/*
 * Drives the readout panel over an AppModel and checks which parts show and where they sit, what
 * the help button asks for, when the panel lays itself out again and how it follows the palette.
 * Values go in through the model's setters or changeSetup; where layout or colour matters, settle
 * delivers the posted events before anything is read. Each test declares the model before the
 * panel, so the panel is destroyed first and never outlives the model it was given. The last test
 * hands filled panels and tables to the screenshot helper.
 */
#include "Vantro/Displays/CursorReadoutView.h"
#include "Vantro/Displays/MeasurementsTable.h"
#include "Vantro/Displays/ReadoutPanel.h"
#include "Vantro/Model/AppModel.h"

#include "SetupChange.h"
#include "ShownTexts.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using ScopeKit::ChannelCalibration;
using ScopeKit::DistortionResult;
using ScopeKit::ScopeSetup;
using ScopeKit::WaveformStats;
using TestViews::changeSetup;
using Vantro::AppModel;

namespace {

// What a tick publishes for a 1 kHz sine on channel 1 and a calibrated 20 Hz
// pulse on channel 2.
void measure(AppModel& model)
{
    model.storeCalibration(1, ChannelCalibration{2.0, 10});
    // 0.5 / sqrt(2), about 0.354, is the RMS of a sine whose peak is 0.5.
    model.setStats({WaveformStats{0.5, -0.5, 0, 0.5 / std::sqrt(2), 0.5 / std::sqrt(2), 1000, 0.5},
                    WaveformStats{1.5, -0.5, -0.012, 1, 0.75, 20, 0.25}});
    DistortionResult clean, clipped;
    clean.thd = 0.0005;
    clean.thdPlusNoise = 0.0011;
    clipped.thd = 0.125;
    clipped.thdPlusNoise = 0.13;
    model.setDistortion({clean, clipped});
}

// Counts the layouts asked for inside one widget.
class LayoutRequests : public QObject {
public:
    // The filter sits on the application rather than on root, so it also sees events sent to
    // widgets deeper inside and to ones created later.
    explicit LayoutRequests(QWidget& root) : root_(root) { qApp->installEventFilter(this); }
    ~LayoutRequests() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::LayoutRequest && widget && (widget == &root_ || root_.isAncestorOf(widget)))
            ++count;
        // Returning false passes the event on, so counting a request does not stop the layout it
        // asks for.
        return false;
    }

private:
    QWidget& root_;
};

// Delivers what was posted, layout requests and what laying out posts in turn.
void settle()
{
    // A fixed number of rounds instead of a wait for an empty queue, so a widget that keeps
    // posting cannot hold the test here.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(ReadoutPanel, ShowsTheCursorReadoutsOnlyWhileACursorKindShows)
{
    AppModel model(false);
    Vantro::ReadoutPanel panel(model);
    panel.show();
    auto* cursors = panel.findChild<Vantro::CursorReadoutView*>();
    auto* table = panel.findChild<Vantro::MeasurementsTable*>();
    ASSERT_TRUE(cursors && table);
    settle();
    EXPECT_FALSE(cursors->isVisible());
    // Hidden cursor readouts take neither width nor spacing, so only the row's margin of 10 is
    // left before the table.
    EXPECT_EQ(table->x(), 10) << "the table starts at the row's leading edge";

    changeSetup(model, [](ScopeSetup& s) { s.cursors.showLevel = true; });
    settle();
    EXPECT_TRUE(cursors->isVisible());
    EXPECT_EQ(cursors->width(), 300);
    // Margin 10, readouts 300 and a gap of 12 put the table at 322.
    EXPECT_EQ(table->x(), 10 + 300 + 12);
}

TEST(ReadoutPanel, WhyOpensTheSafetyHelp)
{
    AppModel model(false);
    std::vector<Vantro::HelpTopic> asked;
    model.onHelp = [&asked](Vantro::HelpTopic topic) { asked.push_back(topic); };
    Vantro::ReadoutPanel panel(model);
    panel.show();
    QAbstractButton* why = nullptr;
    // The button is found by its label alone, so rewording it makes the assertion below fail.
    for (auto* button : panel.findChildren<QAbstractButton*>())
        if (button->text() == "Why?")
            why = button;
    ASSERT_NE(why, nullptr);
    QTest::mouseClick(why, Qt::LeftButton);
    EXPECT_EQ(asked, std::vector{Vantro::HelpTopic::safety});
}

TEST(ReadoutPanel, ATickThatChangesNoTextLaysNothingOut)
{
    AppModel model(false);
    // Both cursor kinds are on before the panel exists, so the readouts belong to the layout being
    // watched.
    changeSetup(model, [](ScopeSetup& s) { s.cursors.showTime = s.cursors.showLevel = true; });
    Vantro::ReadoutPanel panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    measure(model);
    settle();

    // Created only after the panel has settled, so requests from showing it and from its first
    // values are not counted. The signals below are emitted directly, without going through
    // setters, so the model holds the same values as before.
    LayoutRequests requests(panel);
    // Every signal the panel follows, as a tick sends them, with nothing new in them.
    for (auto changed : {&AppModel::setupChanged, &AppModel::runningChanged, &AppModel::triggerRateChanged,
                         &AppModel::xyPhaseChanged, &AppModel::inputStateChanged, &AppModel::profilesChanged,
                         &AppModel::displaySummaryChanged, &AppModel::statsChanged, &AppModel::distortionChanged})
        (model.*changed)();
    settle();
    EXPECT_EQ(requests.count, 0);

    // A changed measurement does reach the layout, so the count above means something.
    auto stats = model.stats();
    // measure filled this entry, so it can be dereferenced. The maximum goes from 0.5 to 0.75.
    stats[0]->maximum = 0.75;
    model.setStats(stats);
    settle();
    // One changed text may ask for more than one layout, so no exact count is expected.
    EXPECT_GT(requests.count, 0);
}

TEST(ReadoutPanel, FollowsASwitchBetweenLightAndDark)
{
    TestSupport::PaletteScope light(TestSupport::lightPalette());
    AppModel model(false);
    Vantro::ReadoutPanel panel(model);
    panel.show();
    settle();
    // Painted without the window background Qt would lay under it, so the colour is the panel's own.
    const auto corner = [&panel] {
        QImage image(panel.size(), QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels. After this fill, a spot the panel does not
        // paint stays transparent and cannot pass for a window colour by accident.
        image.fill(Qt::transparent);
        panel.render(&image, {}, {}, QWidget::DrawChildren);
        // At x = 2 the pixel lies inside the margin of 10, left of where the row's contents start.
        return image.pixelColor(2, 2);
    };
    const QColor before = corner();
    // The palette changes while the panel is alive; a panel built after the change would not show
    // that it follows one.
    TestSupport::PaletteScope dark(TestSupport::darkPalette());
    settle();
    const QColor after = corner();
    EXPECT_EQ(before, TestSupport::lightPalette().color(QPalette::Window));
    EXPECT_EQ(after, TestSupport::darkPalette().color(QPalette::Window)) << "the same panel, painted anew";
}

TEST(ReadoutPanel, Screenshots)
{
    for (const auto& [name, palette] :
         {std::pair{"light", TestSupport::lightPalette()}, std::pair{"dark", TestSupport::darkPalette()}}) {
        TestSupport::PaletteScope theme(palette);
        AppModel model(false);
        // The model is filled before the widgets are built, so they have to read its present
        // values on construction and not wait for a signal.
        measure(model);
        changeSetup(model, [](ScopeSetup& s) {
            s.cursors.showTime = s.cursors.showLevel = true;
            s.channels[0].scale = 0.5;
            s.channels[1].scale = 5;
            s.channels[1].invert = true;
            s.display = ScopeKit::DisplayMode::xy;
        });
        model.setTriggerRate(1000);
        model.setXyPhase(AppModel::Phase{1000, -60});
        Vantro::ReadoutPanel panel(model);
        panel.show();
        TestSupport::screenshot(panel, std::string("readout-panel-") + name);
        // The table is also pictured alone, outside the panel's layout.
        Vantro::MeasurementsTable table(model);
        table.show();
        TestSupport::screenshot(table, std::string("measurements-table-") + name);
    }
}

/*
 * Runs the cursor card against a demo model and checks both directions: a change to the setup has
 * to appear in the card's controls, and a user's operation has to come back as a single write to
 * the setup. Tests change the setup through setCursors and count writes with a spy on
 * setupChanged, created after the preparation so that only what follows counts. Where measurements
 * are put in by hand the model is stopped first, and they are set before the card is built.
 */
#include "CardChecks.h"
#include "CardProbe.h"
#include "DemoModel.h"

#include "Vantro/Controls/Inspector/CursorCard.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Components/NumberField.h"

#include "tests/support/Palettes.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <set>

using namespace Vantro;
using ScopeKit::ChannelCalibration;
using ScopeKit::Cursors;
using ScopeKit::WaveformStats;

namespace {

using Stats = std::array<std::optional<WaveformStats>, 2>;

// With no frequency this still returns a measurement, only one without a frequency. That differs
// from an empty optional, which means nothing was measured, and the span tests use both.
std::optional<WaveformStats> measured(std::optional<double> frequency)
{
    WaveformStats stats;
    stats.frequency = frequency;
    return stats;
}

// Puts the text in the field as typing would, replacing what it shows, and presses Return.
void type(NumberField* field, const QString& text)
{
    // insert replaces the selection; without selecting first, the new text would be added to the
    // old.
    field->field()->selectAll();
    field->field()->insert(text);
    QTest::keyClick(field->field(), Qt::Key_Return);
}

// Finds the unit by elimination: the first label not hidden within the field whose text is not the
// field's accessible name. isVisibleTo asks about visibility relative to the field, so this also
// works on a card that was never shown. An empty string means no such label was found.
QString unitOf(NumberField* field)
{
    for (QLabel* label : field->findChildren<QLabel*>())
        if (label->isVisibleTo(field) && label->text() != field->field()->accessibleName())
            return label->text();
    return {};
}

class CursorCardTest : public DemoModelTest {
protected:
    // Edits only the cursors and goes through editSetup like other setup changes, so a card that
    // is alive hears of it and a spy counts it.
    void setCursors(const std::function<void(Cursors&)>& edit)
    {
        editSetup(model(), [&](ScopeKit::ScopeSetup& setup) { edit(setup.cursors); });
    }
    const Cursors& cursors() { return model().setup().cursors; }
    // Keeps the published measurements as a test sets them: no status tick runs.
    void freezeTick() { model().stop(); }
};

} // namespace

TEST_F(CursorCardTest, EachControlMakesOneSetupWrite)
{
    freezeTick();
    // Starts a case with both toggles on, since the number fields are hidden while their toggle is
    // off.
    auto both = [](Cursors& c) {
        c.showTime = true;
        c.showLevel = true;
    };
    // One row is one operation. The number rows fix what a field accepts: a typographic minus, a
    // decimal comma and surrounding spaces are read, so "0,0025" gives 0.0025. "1e400" is beyond
    // the range of a double and "abc" is no number, so neither writes, while 1e300 is finite and
    // is stored as it stands.
    struct Case {
        const char* name;
        std::function<void(Cursors&)> before;
        std::function<void(CursorCard&)> operate;
        std::function<void(Cursors&)> after; // what the one write changes; none: nothing changes
    } cases[] = {
        {"time cursors on", [](auto&) {}, [](auto& card) { QTest::mouseClick(card.timeBox(), Qt::LeftButton); },
         [](auto& c) { c.showTime = true; }},
        {"level cursors on", [](auto&) {}, [](auto& card) { QTest::keyClick(card.levelBox(), Qt::Key_Space); },
         [](auto& c) { c.showLevel = true; }},
        {"time cursors off", both, [](auto& card) { QTest::mouseClick(card.timeBox(), Qt::LeftButton); },
         [](auto& c) { c.showTime = false; }},
        {"t1 before the trigger", both, [](auto& card) { type(card.t1Field(), "\u22125e\u22124"); },
         [](auto& c) { c.t1 = -0.0005; }},
        {"t1 infinite", both, [](auto& card) { type(card.t1Field(), "1e400"); }, nullptr},
        {"t2 with a decimal comma", both, [](auto& card) { type(card.t2Field(), "0,0025"); },
         [](auto& c) { c.t2 = 0.0025; }},
        {"v1 huge, not clamped", both, [](auto& card) { type(card.v1Field(), "1e300"); },
         [](auto& c) { c.v1 = 1e300; }},
        {"v2 not a number", both, [](auto& card) { type(card.v2Field(), "abc"); }, nullptr},
        {"v2", both, [](auto& card) { type(card.v2Field(), " -0.125 "); }, [](auto& c) { c.v2 = -0.125; }},
        {"measure channel 2", both, [](auto& card) { card.measurePicker()->setCurrentIndex(1); },
         [](auto& c) { c.levelChannel = 1; }},
        {"measure channel 1", [&](auto& c) { both(c); c.levelChannel = 1; },
         [](auto& card) { card.measurePicker()->setCurrentIndex(0); }, [](auto& c) { c.levelChannel = 0; }},
    };
    for (const Case& c : cases) {
        // The rows share one model, so whatever the previous row wrote is reset before this one is
        // prepared.
        setCursors([](auto& cursors) { cursors = Cursors(); });
        setCursors(c.before);
        // A copy, so the card's write cannot change it; the row's own edit is then applied to it.
        Cursors expected = cursors();
        if (c.after)
            c.after(expected);
        CursorCard card(model());
        card.show();
        QSignalSpy writes(&model(), &AppModel::setupChanged);
        c.operate(card);
        EXPECT_EQ(writes.count(), c.after ? 1 : 0) << c.name;
        // Compares the cursors as a whole, so an operation that also disturbs another setting
        // fails.
        EXPECT_EQ(cursors(), expected) << c.name;
    }
}

// One period is 1 / frequency: 1000 gives 0.001 and 500 gives 0.002. Channel 2 is used only when
// channel 1 has no measurement or no frequency. An infinite frequency on channel 1 does not fall
// through to channel 2's 500; nothing is written.
TEST_F(CursorCardTest, SpanOnePeriodTakesChannelOneElseChannelTwo)
{
    freezeTick();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Stats stats;
        // Kept apart from t2 because the two can differ: a frequency of zero or infinity enables
        // the button, yet running the action changes nothing.
        bool enabled;
        std::optional<double> t2; // none: nothing changes
        // In the rows that write nothing, "0.001" is simply the default t2. The first row yields
        // the same number, so there it is the write count and showTime that prove the action ran.
        const char* shown;
    } cases[] = {
        {"1 kHz on channel 1", {measured(1000), measured(500)}, true, 0.001, "0.001"},
        {"500 Hz on channel 2 only", {std::nullopt, measured(500)}, true, 0.002, "0.002"},
        {"no frequency on channel 1", {measured(std::nullopt), measured(500)}, true, 0.002, "0.002"},
        {"no frequency", {measured(std::nullopt), std::nullopt}, false, std::nullopt, "0.001"},
        {"no measurement", {std::nullopt, std::nullopt}, false, std::nullopt, "0.001"},
        {"infinite", {measured(inf), measured(500)}, true, std::nullopt, "0.001"},
        {"zero", {measured(0), std::nullopt}, true, std::nullopt, "0.001"},
    };
    for (const Case& c : cases) {
        setCursors([](auto& cursors) { cursors = Cursors(); });
        model().setStats(c.stats);
        CursorCard card(model());
        card.show();
        EXPECT_EQ(card.spanButton()->isEnabled(), c.enabled) << c.name;
        QSignalSpy writes(&model(), &AppModel::setupChanged);
        // Called directly and not through the button, so the rows with a disabled button also
        // check that the action itself writes nothing.
        card.spanOnePeriod();
        EXPECT_EQ(writes.count(), c.t2 ? 1 : 0) << c.name;
        EXPECT_EQ(cursors().showTime, bool(c.t2)) << c.name;
        EXPECT_EQ(cursors().t1, c.t2 ? 0 : Cursors().t1) << c.name;
        EXPECT_DOUBLE_EQ(cursors().t2, c.t2.value_or(Cursors().t2)) << c.name;
        EXPECT_EQ(card.t2Field()->field()->text(), c.shown) << c.name;
        // A successful span also switches the time cursors on, which brings their group into view.
        EXPECT_EQ(card.timeGroup()->isVisible(), bool(c.t2)) << c.name;
    }
}

// The button follows the status tick's measurement of the demo's sine.
TEST_F(CursorCardTest, SpanOnePeriodOfTheDemo)
{
    CursorCard card(model());
    card.show();
    // The tick keeps running here. The button may be disabled until a frequency has been
    // published, so the test waits for that before clicking.
    ASSERT_TRUE(waitFor([&] { return card.spanButton()->isEnabled(); }));
    const std::optional<double> frequency = model().stats()[0]->frequency;
    ASSERT_TRUE(frequency);
    QTest::mouseClick(card.spanButton(), Qt::LeftButton);
    EXPECT_TRUE(cursors().showTime);
    EXPECT_EQ(cursors().t1, 0);
    EXPECT_DOUBLE_EQ(cursors().t2, 1 / *frequency);
}

TEST_F(CursorCardTest, ShowsTheModelWithoutWritingBack)
{
    CursorCard card(model());
    card.show();
    // A field can take the keyboard focus only in an active window, and the last part of this test
    // depends on that focus.
    QApplication::setActiveWindow(&card);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    EXPECT_FALSE(card.timeGroup()->isVisible());
    EXPECT_FALSE(card.levelGroup()->isVisible());
    EXPECT_FALSE(card.help()->isVisible()) << "only the two toggles";

    QSignalSpy writes(&model(), &AppModel::setupChanged);
    setCursors([](auto& c) {
        c.showTime = true;
        c.t1 = -0.000123456789;
        c.t2 = 1234567;
    });
    EXPECT_TRUE(card.timeBox()->isChecked());
    EXPECT_TRUE(card.timeGroup()->isVisible());
    EXPECT_TRUE(card.help()->isVisible());
    EXPECT_FALSE(card.levelGroup()->isVisible());
    // Fields show six significant digits, so -0.000123456789 is cut to -0.000123457 and 1234567
    // becomes 1.23457e+06. Writing such a text back would lose digits, which is one reason an
    // update must not cause a write.
    EXPECT_EQ(card.t1Field()->field()->text(), "-0.000123457");
    EXPECT_EQ(card.t2Field()->field()->text(), "1.23457e+06");

    setCursors([](auto& c) {
        c.showLevel = true;
        c.levelChannel = 1;
        c.v1 = 0.5;
        c.v2 = -0.25;
    });
    EXPECT_TRUE(card.levelBox()->isChecked());
    EXPECT_TRUE(card.levelGroup()->isVisible());
    EXPECT_EQ(card.measurePicker()->currentText(), "Channel 2");
    EXPECT_EQ(card.v1Field()->field()->text(), "0.5");
    EXPECT_EQ(card.v2Field()->field()->text(), "-0.25");

    // A focused field keeps what is being typed while a cursor is dragged on the display.
    card.t1Field()->field()->setFocus();
    card.t1Field()->field()->selectAll();
    // Typed without Return, so 0.003 is not yet committed when the model changes t1 below it.
    QTest::keyClicks(card.t1Field()->field(), "0.003");
    setCursors([](auto& c) { c.t1 = -0.002; });
    EXPECT_EQ(card.t1Field()->field()->text(), "0.003");
    EXPECT_EQ(card.t2Field()->field()->text(), "1.23457e+06");
    // One for each setCursors call since the spy was made; a fourth would be the card writing back
    // what it was shown.
    EXPECT_EQ(writes.count(), 3) << "the model's own writes only";
    EXPECT_EQ(cursors().t1, -0.002);
}

// Taking the window down takes the focus from the field; the half-destroyed card must not write.
TEST_F(CursorCardTest, TakenDownWhileTypingWritesNothing)
{
    setCursors([](auto& c) { c.showTime = true; });
    QSignalSpy writes(&model(), &AppModel::setupChanged);
    {
        // The inner scope destroys the card while the field still has the focus and the
        // uncommitted "0.5". The spy watches the model and outlives the card, so a write made
        // during destruction is counted.
        CursorCard card(model());
        card.show();
        QApplication::setActiveWindow(&card);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
        card.t2Field()->field()->setFocus();
        card.t2Field()->field()->selectAll();
        QTest::keyClicks(card.t2Field()->field(), "0.5");
    }
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(cursors().t2, Cursors().t2);
}

TEST_F(CursorCardTest, LevelUnitFollowsTheMeasuredChannelsCalibration)
{
    // Only channel 1 is calibrated at first, so the same two fields can be seen in volts and then,
    // on channel 2, in FS.
    model().storeCalibration(0, ChannelCalibration(2.0, 1));
    setCursors([](auto& c) {
        c.showLevel = true;
        c.levelChannel = 0;
        c.v1 = 0.4;
        c.v2 = -0.4;
    });
    CursorCard card(model());
    EXPECT_EQ(unitOf(card.v1Field()), "V");
    EXPECT_EQ(unitOf(card.v2Field()), "V");
    QSignalSpy writes(&model(), &AppModel::setupChanged);
    // Changes the measured channel as a user would, which costs one write and relabels both level
    // fields.
    card.measurePicker()->setCurrentIndex(1);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(unitOf(card.v1Field()), "FS");
    EXPECT_EQ(unitOf(card.v2Field()), "FS");
    // Only the label changes with the channel: 0.4 V becomes 0.4 FS, with no conversion.
    EXPECT_EQ(cursors().v1, 0.4) << "the numbers stay";
    EXPECT_EQ(card.v1Field()->field()->text(), "0.4");

    // Calibrating the measured channel elsewhere turns its unit to volts.
    model().storeCalibration(1, ChannelCalibration(0.5, 1));
    // The selection has not moved since the last check, so the card has to react to the stored
    // calibration itself.
    EXPECT_EQ(unitOf(card.v2Field()), "V");
}

// On a mono input only channel 1 is offered; a stored channel 2 stays stored.
TEST_F(CursorCardTest, MonoInputOffersChannelOneOnly)
{
    setCursors([](auto& c) {
        c.showLevel = true;
        c.levelChannel = 1;
    });
    CursorCard card(model());
    card.show();
    QComboBox* box = card.measurePicker();
    EXPECT_EQ(box->count(), 2);
    QSignalSpy writes(&model(), &AppModel::setupChanged);
    // The last argument is the number of channels, and the picker offers one item for each.
    model().setInputState(InputState::running("USB microphone", 48000, 1));
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), "Channel 1");
    // Selecting channel 1 here would misstate the setup, which still holds channel 2, so the
    // picker shows no choice instead.
    EXPECT_EQ(box->currentIndex(), -1) << "no item selected";
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(cursors().levelChannel, 1);

    // With two channels back, the stored choice is selected again, and restoring it must not count
    // as a user's choice.
    model().setInputState(InputState::running("USB interface", 48000, 2));
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), "Channel 2");
    EXPECT_EQ(writes.count(), 0);

    // Chosen by the user on the mono input, channel 1 is written.
    model().setInputState(InputState::running("USB microphone", 48000, 1));
    // Going from -1 to 0 is a change of index, so the combo box signals it and the card writes.
    // Had the picker already stood at 0, this call would have signalled nothing.
    box->setCurrentIndex(0);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(cursors().levelChannel, 0);
}

TEST_F(CursorCardTest, SetupWritesKeepEveryWidget)
{
    CursorCard card(model());
    card.show();
    // Holds pointers, so the comparison at the end fails if an update adds, removes or reorders
    // widgets instead of changing the existing ones.
    const QList<QObject*> before = CardChecks::descendants(card);
    for (int i = 0; i < 1000; ++i) {
        setCursors([i](auto& c) {
            // The periods 2, 3 and 5 mix the settings: at i = 15 the time cursors are on, the
            // level cursors off and the second channel is measured.
            c.showTime = i % 2;
            c.showLevel = i % 3;
            c.levelChannel = i % 5 == 0;
            c.t1 = i * 1e-5;
            c.v2 = -i * 0.01;
        });
    }
    EXPECT_EQ(CardChecks::descendants(card), before);
}

TEST_F(CursorCardTest, EveryFocusableControlIsNamed)
{
    // Both toggles have to be on, or the four number fields and the channel picker would be hidden
    // and missing from the list.
    setCursors([](auto& c) {
        c.showTime = true;
        c.showLevel = true;
    });
    CursorCard card(model());
    card.show();
    const QStringList shown = CardChecks::focusableNames(card);
    // A multiset ignores the order but keeps duplicates, so two controls with the same name fail
    // the test.
    EXPECT_EQ(std::multiset<QString>(shown.begin(), shown.end()),
              (std::multiset<QString>{"Time cursors (t1, t2)", "t1", "t2", "Span One Period",
                                      "Level cursors (v1, v2)", "Measure", "v1", "v2"}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&card)->text(QAccessible::Name), "Cursors");
}

TEST_F(CursorCardTest, Pictures)
{
    freezeTick();
    model().storeCalibration(0, ChannelCalibration(2.0, 1));
    // A frequency of 1000 enables the span button and matches t2 below, which is one period,
    // 0.001.
    model().setStats({measured(1000), std::nullopt});
    setCursors([](auto& c) {
        c.showTime = true;
        c.showLevel = true;
        c.t1 = 0;
        c.t2 = 0.001;
        c.v1 = 0.5;
        c.v2 = -0.5;
    });
    // Passes a function that builds a card, not a card, so what is drawn comes from the model
    // state set above.
    CardChecks::pictures([this] { return std::make_unique<CursorCard>(model()); }, "cursor");
}

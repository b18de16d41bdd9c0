/*
 * Tests the reference card through its widgets, with real clicks and key presses, against the demo
 * model. The fixture waits for an acquired frame, shows a card and offers lookups by name; most
 * checks compare three views of one list: the rows on screen, the model's references and the saved
 * references.json. The rows helper also sends deferred deletions, so it decides when a deleted row
 * really goes, and stored waits for pending writes before reading the file.
 */
#include "CardChecks.h"
#include "CardProbe.h"
#include "DemoModel.h"

#include "Vantro/Controls/Inspector/ReferenceCard.h"
#include "Vantro/Components/SymbolButton.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using namespace Vantro;
using CardProbe::named;
using ScopeKit::ReferenceTrace;

// Must match the card's wording exactly, since emptyTextShown finds the label by it.
const QString emptyText = "Keep a trace to compare against later, like before and after a change.";

class ReferenceCardTest : public DemoModelTest {
protected:
    void SetUp() override
    {
        DemoModelTest::SetUp();
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(waitFor([this] { return model().engine().acquirer.frame().has_value(); }))
            << "nothing acquired to keep";
        card_ = std::make_unique<ReferenceCard>(model());
        card_->resize(300, 400);
        card_->show();
    }

    void TearDown() override
    {
        // The card goes before the base class tears down, as it was built on the model.
        card_.reset();
        DemoModelTest::TearDown();
    }

    ReferenceCard& card() { return *card_; }
    // Names count channels from 1, while ReferenceTrace::channel counts from 0.
    QPushButton* keep(int channel) { return named<QPushButton>(card(), QString("Keep Channel %1").arg(channel)); }
    QCheckBox* row(const QString& name) { return named<QCheckBox>(card(), name); }
    QAbstractButton* deleteButton(const QString& name) { return named<SymbolButton>(card(), "Delete " + name); }
    bool emptyTextShown() { return named<QLabel>(card(), emptyText)->isVisible(); }

    // The row toggles' names, top to bottom, once deleted rows are gone.
    QStringList rows()
    {
        // Outside an event loop, deferred deletions wait to be sent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Lets the layout move the remaining rows up before their positions are read.
        QCoreApplication::processEvents();
        QList<QCheckBox*> toggles = card().findChildren<QCheckBox*>();
        // findChildren follows the object tree, not the screen, so the toggles are sorted by
        // height. Each is mapped to the card because its own y is relative to its parent.
        std::ranges::sort(toggles, {}, [this](QCheckBox* t) { return t->mapTo(&card(), QPoint()).y(); });
        QStringList names;
        for (QCheckBox* toggle : toggles)
            names << CardProbe::accessibleName(toggle);
        return names;
    }

    QStringList modelNames()
    {
        QStringList names;
        for (const ReferenceTrace& trace : model().references())
            names << trace.name;
        return names;
    }

    // The list as saved, once the model's writes have landed.
    std::vector<ReferenceTrace> stored()
    {
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !model().referencesPending(); }, 60'000));
        return DemoModelTest::stored<ReferenceTrace>("references.json");
    }

private:
    std::unique_ptr<ReferenceCard> card_;
};

} // namespace

// With nothing kept the card offers the two buttons and the empty-list text;
// a keep replaces the text with a row named after the trace, its toggle on.
TEST_F(ReferenceCardTest, AKeptTraceReplacesTheEmptyText)
{
    EXPECT_EQ(card().accessibleName(), "Reference traces");
    ASSERT_TRUE(keep(1) && keep(2));
    EXPECT_TRUE(keep(2)->isEnabled());
    EXPECT_TRUE(emptyTextShown());
    EXPECT_EQ(rows(), QStringList());

    QTest::mouseClick(keep(1), Qt::LeftButton);
    ASSERT_EQ(rows(), QStringList{"Ref 1 (channel 1)"});
    EXPECT_TRUE(row("Ref 1 (channel 1)")->isChecked());
    EXPECT_FALSE(emptyTextShown());
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(CardProbe::unnamedFocusable(card()), QStringList());

    QTest::mouseClick(keep(2), Qt::LeftButton);
    EXPECT_EQ(rows(), (QStringList{"Ref 1 (channel 1)", "Ref 2 (channel 2)"}));
    // The button for channel 2 stores index 1.
    EXPECT_EQ(model().references().back().channel, 1);
}

// Keeping a ninth trace drops the oldest: eight rows, the rest the same widgets.
TEST_F(ReferenceCardTest, NineKeepsLeaveEightRows)
{
    // Channels alternate 1, 2, 1, 2, so odd numbered traces come from channel 1 and even ones from
    // channel 2.
    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(keep(1 + i % 2), Qt::LeftButton);
    ASSERT_EQ(rows().size(), 8);
    // A QPointer turns null when its widget is destroyed, which tells a kept row from one rebuilt
    // under the same name.
    const QPointer<QCheckBox> first = row("Ref 1 (channel 1)");
    const QPointer<QCheckBox> second = row("Ref 2 (channel 2)");
    ASSERT_TRUE(second);

    QTest::mouseClick(keep(1), Qt::LeftButton);
    // This call has to come before the check of first below, because it sends the deferred
    // deletion of the dropped row.
    EXPECT_EQ(rows(), modelNames());
    EXPECT_EQ(rows().size(), 8);
    EXPECT_EQ(rows().front(), "Ref 2 (channel 2)");
    // Numbering goes on after a trace is dropped: the ninth keep is Ref 9, though only eight
    // remain.
    EXPECT_EQ(rows().back(), "Ref 9 (channel 1)");
    EXPECT_EQ(row("Ref 2 (channel 2)"), second.data());
    EXPECT_FALSE(first);
}

// A row's toggle and delete button act on their own trace by id, and each
// rewrites references.json; the row goes after its button's click has ended.
TEST_F(ReferenceCardTest, HideShowAndDeleteByRow)
{
    for (int channel : {1, 2, 1})
        QTest::mouseClick(keep(channel), Qt::LeftButton);
    const QString name = "Ref 2 (channel 2)";
    // Taken before the deletion, since the index will then belong to another trace.
    const QUuid id = model().references()[1].id;

    // A check box reacts only to clicks on its indicator or label, so the click goes near the left
    // edge; the middle of a wide row could miss.
    QTest::mouseClick(row(name), Qt::LeftButton, {}, QPoint(8, row(name)->height() / 2));
    EXPECT_FALSE(row(name)->isChecked());
    const auto visibility = [](const std::vector<ReferenceTrace>& traces) {
        std::vector<bool> flags;
        for (const ReferenceTrace& trace : traces)
            flags.push_back(trace.visible);
        return flags;
    };
    EXPECT_EQ(visibility(model().references()), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(visibility(stored()), (std::vector<bool>{true, false, true}));

    // The keyboard must switch the trace back on just as the mouse switched it off.
    QTest::keyClick(row(name), Qt::Key_Space);
    EXPECT_TRUE(row(name)->isChecked());
    EXPECT_EQ(visibility(stored()), (std::vector<bool>{true, true, true}));

    QAbstractButton* remove = deleteButton(name);
    ASSERT_NE(remove, nullptr) << "no button named Delete " << name.toStdString();
    const QPointer<QWidget> removedRow = remove->parentWidget();
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(removedRow) << "deleted inside its own click";
    // The row was still alive after the click; rows() sends its deferred deletion, so removedRow
    // is null from here on.
    EXPECT_EQ(rows(), (QStringList{"Ref 1 (channel 1)", "Ref 3 (channel 1)"}));
    EXPECT_FALSE(removedRow);
    EXPECT_TRUE(std::ranges::none_of(model().references(), [&](const ReferenceTrace& t) { return t.id == id; }));
    EXPECT_EQ(stored().size(), 2u);

    for (const char* last : {"Ref 1 (channel 1)", "Ref 3 (channel 1)"})
        QTest::mouseClick(deleteButton(last), Qt::LeftButton);
    EXPECT_EQ(rows(), QStringList());
    EXPECT_TRUE(emptyTextShown());
    EXPECT_TRUE(stored().empty());
}

// A list changed from the model shows in the rows, names as data, and calls
// nothing back.
TEST_F(ReferenceCardTest, ModelChangesShowWithoutEcho)
{
    QTest::mouseClick(keep(1), Qt::LeftButton);
    QTest::mouseClick(keep(2), Qt::LeftButton);
    const QPointer<QCheckBox> first = row("Ref 1 (channel 1)");
    const auto before = stored();

    auto traces = model().references();
    traces[0].visible = false;
    traces[1].name = "Before & <b>after</b>";
    QSignalSpy changes(&model(), &AppModel::referencesChanged);
    model().setReferences(traces);

    // A row that wrote the change back through its toggle would raise a second signal.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model().references(), traces);
    // setReferences by itself leaves the file alone, so it still holds the old name and both
    // traces visible. An echo from a row would have saved the new list.
    EXPECT_EQ(stored(), before);
    ASSERT_EQ(rows(), (QStringList{"Ref 1 (channel 1)", "Before & <b>after</b>"}));
    // The same widget was updated in place, not replaced.
    EXPECT_EQ(row("Ref 1 (channel 1)"), first.data());
    EXPECT_FALSE(first->isChecked());
    // Qt takes a single & in a button's text as a shortcut marker, so the card doubles it; the
    // accessible name keeps the plain form.
    EXPECT_EQ(row("Before & <b>after</b>")->text(), "Before && <b>after</b>");
    EXPECT_NE(deleteButton("Before & <b>after</b>"), nullptr);
}

// Keep Channel 2 is disabled only while a source runs with one channel.
TEST_F(ReferenceCardTest, KeepChannel2FollowsTheInputChannels)
{
    struct Case {
        const char* name;
        InputState state;
        bool enabled;
    };
    // The last argument of running is the channel count. The other states carry none, and there
    // the button stays enabled.
    const Case cases[] = {
        {"mono device", InputState::running("USB Mic", 48000, 1), false},
        {"stereo file", InputState::running("tone.wav", 44100, 2), true},
        {"mono file", InputState::running("voice.wav", 44100, 1), false},
        {"idle", InputState::idle(), true},
        {"disconnected", InputState::disconnected("USB Mic"), true},
        {"failed", InputState::failed("It broke."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model().setInputState(c.state);
        EXPECT_EQ(keep(2)->isEnabled(), c.enabled);
        EXPECT_TRUE(keep(1)->isEnabled());
    }
}

// The card with three kept traces, one hidden, in a light and a dark palette.
TEST_F(ReferenceCardTest, Pictures)
{
    for (int channel : {1, 2, 1})
        QTest::mouseClick(keep(channel), Qt::LeftButton);
    // Hides the middle trace, so the pictures show both toggle states.
    model().toggleReferenceVisibility(model().references()[1].id);
    // The factory makes new cards over the same model, so they show the kept traces without
    // further clicks.
    CardChecks::pictures([this] { return std::make_unique<ReferenceCard>(model()); }, "reference");
    // Emptied before the next card is built, so that card starts with no rows.
    model().setReferences({});
    ReferenceCard empty(model());
    empty.resize(CardChecks::cardWidth, empty.sizeHint().height());
    empty.show();
    TestSupport::screenshot(empty, "reference-empty");
}

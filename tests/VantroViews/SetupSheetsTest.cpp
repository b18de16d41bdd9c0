/*
 * Works the save and saved-setups sheets with key presses, clicks and menu actions, then compares
 * the model, setups.json and the widgets with what should follow. Most behaviour is in a table of
 * cases that run takes one by one: reset the saved setups, open the sheet, act, compare, close.
 * The other tests call the same fixture helpers directly. The helpers share host_, the sheet
 * opened last, so a test opens a sheet before it uses them.
 */
#include "CardProbe.h"
#include "DemoModel.h"
#include "ShownTexts.h"

#include "Vantro/Components/SymbolButton.h"
#include "Vantro/Sheets/RenameAlert.h"
#include "Vantro/Sheets/SetupRow.h"
#include "Vantro/Sheets/SheetHost.h"
#include "tests/support/Files.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

using namespace Vantro;
using CardProbe::named;
using ScopeKit::ScopeSetup;

// Setups saved before each case, oldest first: the sheets list them newest first.
const QStringList savedBefore{"Bench", "Hum check"};

// Declared ahead because the fixture's run takes these cases while their functions take the
// fixture.
struct SheetCase;

// The helpers are public because the cases reach them through a SetupSheetsTest reference; from
// the subclass that TEST_F makes, protected members could not be used that way.
class SetupSheetsTest : public DemoModelTest {
public:
    using DemoModelTest::model;

    void SetUp() override
    {
        DemoModelTest::SetUp();
        window_ = std::make_unique<QWidget>();
        window_->resize(900, 700);
        window_->show();
    }

    void TearDown() override
    {
        // Takes any sheet still open with it, as the window's child, before the base tears down
        // the model the sheet was built on.
        window_.reset();
        DemoModelTest::TearDown();
    }

    // Saved setups of these names, oldest first, and nothing else; no notice, no sheet.
    void saveOnly(const QStringList& names)
    {
        // Emptied in memory and then written, so that setups.json is empty too when names is empty
        // and the loop below saves nothing.
        model().setSetups({});
        model().writeSetups();
        for (const QString& name : names)
            model().saveSetup(name);
        // Cleared after the saves, so a notice found later comes from the case and not from this
        // preparation.
        model().setNotice(std::nullopt);
        model().setSheet(std::nullopt);
    }

    // Opens the sheet over the window as the root view does; the window owns it.
    SheetHost& open(const Sheet& sheet)
    {
        // A plain pointer is right here: the window owns the sheet, closing deletes it, and host_
        // turns null by itself once it is gone.
        host_ = new SheetHost(model(), sheet, window_.get());
        host_->setAttribute(Qt::WA_DeleteOnClose);
        host_->open();
        return *host_;
    }

    SheetHost& host() { return *host_; }
    // Covers both stages of closing: hidden but not yet deleted, and deleted, when host_ is null.
    bool isOpen() const { return host_ && host_->isVisible(); }

    QLineEdit& nameField() { return *named<QLineEdit>(*host_, "Name"); }
    QPushButton* button(const QString& text)
    {
        // Hidden buttons are passed over, so null means that a user could not see one of that
        // text.
        for (QPushButton* button : host_->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible())
                return button;
        return nullptr;
    }
    void click(const QString& text)
    {
        QPushButton* found = button(text);
        // A failed ASSERT leaves this helper alone; the calling case carries on and meets the
        // later checks.
        ASSERT_TRUE(found) << text.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }
    // Types into the save sheet's name field, replacing what it holds.
    void type(const QString& text)
    {
        nameField().clear();
        nameField().setFocus();
        QTest::keyClicks(&nameField(), text);
    }
    void pressReturn() { QTest::keyClick(&nameField(), Qt::Key_Return); }

    // The saved-setups rows top to bottom, once removed rows are gone.
    std::vector<SetupRow*> rows()
    {
        // Removed rows stay children of the sheet until their deferred deletion runs, so it is run
        // here. A closed sheet awaiting deletion can go in the same sweep, so call this while the
        // sheet is open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<SetupRow*> found = host_->findChildren<SetupRow*>();
        found.removeIf([](SetupRow* row) { return !row->isVisible(); });
        // findChildren doesn't sort by place on screen, so the rows are ordered by their height
        // within the sheet.
        std::ranges::sort(found, {}, [this](SetupRow* row) { return row->mapTo(host_, QPoint()).y(); });
        return {found.begin(), found.end()};
    }
    QStringList rowNames()
    {
        QStringList names;
        // Takes the row's first shown label as its name; value(0) gives an empty string rather
        // than failing if a row shows none.
        for (SetupRow* row : rows())
            names << TestViews::shownTexts(*row).value(0);
        return names;
    }
    SetupRow* row(const QString& name)
    {
        // Finds the row through its menu button, which must stay a direct child: with another
        // widget between them the cast gives null.
        SymbolButton* more = named<SymbolButton>(*host_, "More for " + name);
        return more ? qobject_cast<SetupRow*>(more->parentWidget()) : nullptr;
    }
    // Chooses an item of a row's menu, as a click on it does.
    void menu(const QString& name, const QString& item)
    {
        SetupRow* found = row(name);
        ASSERT_TRUE(found) << name.toStdString();
        QMenu* items = found->findChild<SymbolButton*>()->menu();
        // Returning from the loop at the match keeps the failure below for a menu without the
        // item.
        for (QAction* action : items->actions())
            if (action->text() == item)
                return action->trigger();
        FAIL() << "no item " << item.toStdString();
    }
    // The open rename alert or delete confirmation; a closed one waits to be deleted.
    RenameAlert* alert() { return shown(host_->findChild<RenameAlert*>()); }
    QMessageBox* confirmation() { return shown(host_->findChild<QMessageBox*>()); }
    template<typename Dialog>
    static Dialog* shown(Dialog* dialog)
    {
        // A closed dialog counts as none even while it is still a child of the sheet, so tests can
        // check that it went without running the event loop.
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    // Renames in the open alert: the field's text replaced, then Return.
    void renameTo(const QString& text)
    {
        ASSERT_TRUE(alert());
        auto* field = alert()->findChild<QLineEdit*>();
        // The insertion replaces the selected text; without the selection it would join the old
        // name.
        field->selectAll();
        field->insert(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void answer(const QString& text)
    {
        ASSERT_TRUE(confirmation());
        for (QAbstractButton* choice : confirmation()->buttons())
            if (choice->text() == text)
                return QTest::mouseClick(choice, Qt::LeftButton);
        FAIL() << "no button " << text.toStdString();
    }

    static QStringList names(const std::vector<ScopeSetup>& setups)
    {
        // Keeps the model's order, so the list compares directly with storedNames.
        QStringList list;
        for (const ScopeSetup& setup : setups)
            list << setup.name;
        return list;
    }
    // The names in setups.json as written: reading a setup back trims its name.
    static QStringList storedNames()
    {
        QStringList list;
        const auto bytes = TestSupport::fileBytes(liveFolder() / "setups.json");
        // Text that is no JSON array parses to an empty list, so a damaged file fails against any
        // expected names.
        for (const QJsonValue& setup : QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).array())
            list << setup["name"].toString();
        return list;
    }

    // Each case from the same two saved setups.
    void run(const std::vector<SheetCase>& cases);

private:
    std::unique_ptr<QWidget> window_;
    // The sheet opened last; earlier ones are no longer tracked, so close a sheet before opening
    // the next.
    QPointer<SheetHost> host_;
};

// A text of that many characters as a person counts them, each a letter with an accent of its own.
QString accented(int count)
{
    // Each letter is an e followed by a combining accent, two QChars: accented(80) is 160 long to
    // QString::size but 80 letters to a reader. A limit counted in QChars would therefore give a
    // different result from one counted in letters.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString("e\u0301");
    return text;
}

// What a user does on a sheet opened over the two saved setups, and what follows.
struct SheetCase {
    const char* name;
    Sheet sheet;
    std::function<void(SetupSheetsTest&)> act;
    QStringList stored; // setups.json afterwards, newest first
    bool open;          // the sheet is still open
    // Does nothing unless given, so a case whose outcome is fully told by stored and open can
    // leave it out.
    std::function<void(SetupSheetsTest&)> check = [](SetupSheetsTest&) {};
};

void SetupSheetsTest::run(const std::vector<SheetCase>& cases)
{
    // Each case starts afresh from savedBefore, so the cases don't depend on their order.
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        saveOnly(savedBefore);
        open(c.sheet);
        c.act(*this);
        // The file and the model are compared separately, so a change that reached just one of
        // them fails.
        EXPECT_EQ(storedNames(), c.stored);
        EXPECT_EQ(names(model().setups()), c.stored);
        EXPECT_EQ(isOpen(), c.open);
        // Comes after the comparisons, so a check may close the sheet or open another without
        // disturbing them.
        c.check(*this);
        // The sheet may already be closed and deleted; one left open, even by check, is closed
        // before the next case.
        if (isOpen())
            host().reject();
    }
}

} // namespace

// The save and saved-setups sheets, each case from the same two saved setups.
TEST_F(SetupSheetsTest, SaveRenameDeleteAndLoad)
{
    using T = SetupSheetsTest;
    const auto saveSheet = Sheet::saveSetup();
    const auto listSheet = Sheet::setups();
    const QString replaces = "A setup with this name exists; saving replaces it.";
    std::vector<SheetCase> cases{
        {"a name with spaces around it, with Return", saveSheet,
         [](T& t) {
             // Saving trims the name, and the new setup goes to the front of the list.
             t.type("  Pedal clip  ");
             t.pressReturn();
         },
         {"Pedal clip", "Hum check", "Bench"}, false,
         [](T& t) { EXPECT_EQ(t.model().notice(), "Saved “Pedal clip”."); }},
        {"a namesake in other letter case", saveSheet,
         [replaces](T& t) {
             // The note follows the text as typed: it shows for "bench", goes for "bench 2", and "
             // BENCH " still replaces "Bench" because spaces and letter case don't count. The
             // replaced setup takes the new spelling and moves to the front.
             t.type("bench");
             EXPECT_TRUE(TestViews::shownTexts(t.host()).contains(replaces));
             t.type("bench 2");
             EXPECT_FALSE(TestViews::shownTexts(t.host()).contains(replaces));
             t.type(" BENCH ");
             t.click("Save");
         },
         {"BENCH", "Hum check"}, false},
        {"only spaces, with Return", saveSheet,
         [](T& t) {
             // Return must respect the disabled Save button: nothing is stored and the sheet
             // stays.
             t.type("   ");
             EXPECT_FALSE(t.button("Save")->isEnabled());
             t.pressReturn();
         },
         {"Hum check", "Bench"}, true},
        {"only line breaks, with Return", saveSheet,
         [](T& t) {
             // Line breaks count as blank just as spaces do.
             t.nameField().setText("\n\r\n");
             EXPECT_FALSE(t.button("Save")->isEnabled());
             t.pressReturn();
         },
         {"Hum check", "Bench"}, true},
        {"Cancel", saveSheet,
         [](T& t) {
             t.type("Pedal");
             t.click("Cancel");
         },
         {"Hum check", "Bench"}, false},
        {"Manage Setups… after typing a name", saveSheet,
         [](T& t) {
             t.type("Pedal");
             t.click("Manage Setups…");
         },
         {"Hum check", "Bench"}, true,
         [](T& t) {
             // The button asks for the other sheet through the model, and the test stands in for
             // the root view by closing this sheet and opening the next. The model's request is
             // cleared by saveOnly before the next case.
             EXPECT_EQ(t.model().sheet(), Sheet::setups());
             t.host().reject();
             t.open(Sheet::saveSetup());
             EXPECT_EQ(t.nameField().text(), "") << "a new save sheet starts empty";
         }},
        {"a rename with spaces around it, kept as typed", listSheet,
         [](T& t) {
             // Unlike saving, renaming keeps the outer spaces, and the setup keeps its place in
             // the list.
             t.menu("Bench", "Rename…");
             EXPECT_EQ(t.alert()->newName(), "Bench");
             t.renameTo("  Bench 2  ");
         },
         {"Hum check", "  Bench 2  "}, true,
         [](T& t) {
             EXPECT_EQ(t.rowNames(), (QStringList{"Hum check", "  Bench 2  "}));
             EXPECT_FALSE(t.alert()) << "the alert went";
         }},
        {"a rename of 100 characters", listSheet, [](T& t) {
             t.menu("Bench", "Rename…");
             // Cut to 80 whole letters, with no accent parted from its letter.
             t.renameTo(accented(100));
         },
         {"Hum check", accented(80)}, true},
        {"a rename of only spaces and tabs", listSheet,
         [](T& t) {
             // A blank name closes the alert and leaves the old name.
             t.menu("Bench", "Rename…");
             t.renameTo(" \t ");
         },
         {"Hum check", "Bench"}, true, [](T& t) { EXPECT_FALSE(t.alert()); }},
        {"a rename to another setup's name", listSheet,
         [](T& t) {
             // Unlike saving, renaming replaces no namesake: both setups remain.
             t.menu("Bench", "Rename…");
             t.renameTo("Hum check");
         },
         {"Hum check", "Hum check"}, true},
        {"a rename cancelled with Escape", listSheet,
         [](T& t) {
             t.menu("Bench", "Rename…");
             // The text is changed first, so a cancel that applied it would show up as "Other" in
             // the stored names.
             t.alert()->findChild<QLineEdit*>()->setText("Other");
             QTest::keyClick(t.alert(), Qt::Key_Escape);
         },
         {"Hum check", "Bench"}, true, [](T& t) { EXPECT_FALSE(t.alert()); }},
        {"Delete", listSheet,
         [](T& t) {
             t.menu("Hum check", "Delete…");
             EXPECT_EQ(t.confirmation()->text(), "Delete “Hum check”?");
             t.answer("Delete");
         },
         {"Bench"}, true,
         [](T& t) {
             EXPECT_EQ(t.rowNames(), QStringList{"Bench"});
             EXPECT_FALSE(t.confirmation());
         }},
        {"Delete asked, Return keeps it", listSheet,
         [](T& t) {
             t.menu("Hum check", "Delete…");
             // Return answers with the default button, which therefore must not be Delete.
             QTest::keyClick(t.confirmation(), Qt::Key_Return);
         },
         {"Hum check", "Bench"}, true, [](T& t) { EXPECT_FALSE(t.confirmation()); }},
        {"Delete cancelled", listSheet,
         [](T& t) {
             t.menu("Hum check", "Delete…");
             t.answer("Cancel");
         },
         {"Hum check", "Bench"}, true, [](T& t) { EXPECT_EQ(t.rowNames(), (QStringList{"Hum check", "Bench"})); }},
        {"Load", listSheet,
         [](T& t) {
             ScopeSetup setup = t.model().setup();
             // Sets the current timebase apart first, so that the match checked afterwards is the
             // work of loading.
             setup.timebase.secondsPerDivision = 0.05;
             t.model().setSetup(setup);
             QTest::mouseClick(t.row("Bench")->findChild<QPushButton*>(), Qt::LeftButton);
         },
         {"Hum check", "Bench"}, false,
         [](T& t) {
             EXPECT_EQ(t.model().notice(), "Loaded “Bench”.");
             EXPECT_EQ(t.model().setup().name, "Current") << "the current setup keeps its name";
             // Index 1 is "Bench", since the newer "Hum check" comes first.
             EXPECT_EQ(t.model().setup().timebase.secondsPerDivision, t.model().setups()[1].timebase.secondsPerDivision);
         }},
        {"Done", listSheet, [](T& t) { t.click("Done"); }, {"Hum check", "Bench"}, false},
    };
    run(cases);
}

// Without saved setups the sheet shows the empty state, and Done still closes it;
// the references case shows the same sheet under the same title.
TEST_F(SetupSheetsTest, EmptyStateAndTheReferencesCase)
{
    saveOnly({});
    for (const Sheet& sheet : {Sheet::setups(), Sheet::references()}) {
        SCOPED_TRACE(sheet.id().toStdString());
        SheetHost& shown = open(sheet);
        EXPECT_EQ(shown.windowTitle(), "Saved Setups");
        EXPECT_EQ(shown.width(), 600);
        // The whole list is compared, so an extra label or a changed order fails as well.
        EXPECT_EQ(TestViews::shownTexts(shown),
                  (QStringList{"Saved Setups", "No saved setups yet",
                               "Set up the scope for a job, then use Save Setup (Ctrl+S) to keep it."}));
        EXPECT_TRUE(rows().empty());
        click("Done");
        EXPECT_FALSE(isOpen());
    }
    // Left open on purpose for the title check; the window deletes it in TearDown.
    EXPECT_EQ(open(Sheet::saveSetup()).width(), 520);
    EXPECT_EQ(host().windowTitle(), "Save Setup");
}

// A row's subtitle: the display, the time per division and the date saved.
TEST_F(SetupSheetsTest, RowSubtitle)
{
    saveOnly({});
    ScopeSetup setup = model().setup();
    setup.display = ScopeKit::DisplayMode::scopeAndSpectrum;
    // Shown as "2.00 ms/div" in the subtitle below.
    setup.timebase.secondsPerDivision = 0.002;
    model().setSetup(setup);
    model().saveSetup("Sweep");
    open(Sheet::setups());
    // Stops here on a wrong count, before rows()[0] is read.
    ASSERT_EQ(rows().size(), 1u);
    const QStringList texts = TestViews::shownTexts(*rows()[0]);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "Sweep");
    // The C locale's short date and time, as this machine runs.
    EXPECT_TRUE(QRegularExpression("^Scope and spectrum · 2\\.00 ms/div · \\d{1,2} \\w{3} \\d{4} \\d{2}:\\d{2}$")
                    .match(texts[1])
                    .hasMatch())
        << texts[1].toStdString();
}

// A name that looks like markup is shown as typed, in the row, its menu's
// name and both dialogs, which are modal to the saved-setups sheet.
TEST_F(SetupSheetsTest, NamesArePlainTextAndTheDialogsBelongToTheSheet)
{
    const QString name = "<b>x</b>";
    saveOnly({name});
    open(Sheet::setups());
    EXPECT_EQ(rowNames(), QStringList{name});
    ASSERT_TRUE(row(name));
    // The text alone proves little: QLabel::text() returns the markup unchanged even when the
    // label draws a bold x. The format has to be checked too.
    EXPECT_EQ(row(name)->findChild<QLabel*>()->textFormat(), Qt::PlainText);

    menu(name, "Rename…");
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->windowTitle(), "Rename Setup");
    EXPECT_EQ(alert()->newName(), name);
    // Climbs from the alert to its parent's top-level window, so the alert may belong to any
    // widget inside the sheet.
    EXPECT_EQ(alert()->window()->parentWidget()->window(), &host());
    EXPECT_EQ(alert()->windowModality(), Qt::WindowModal);
    QTest::mouseClick(alert()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_FALSE(alert());

    menu(name, "Delete…");
    QMessageBox* box = confirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Delete “<b>x</b>”?");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(),
              "The saved setup is removed from this computer. Your current settings don’t change.");
    EXPECT_EQ(box->parentWidget()->window(), &host());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    QAbstractButton* remove = nullptr;
    // Found by its text, so that the role can be checked on its own below.
    for (QAbstractButton* choice : box->buttons())
        if (choice->text() == "Delete")
            remove = choice;
    ASSERT_TRUE(remove);
    EXPECT_EQ(box->buttonRole(remove), QMessageBox::DestructiveRole);
    // Escape must mean no: the setup stays stored, and the sheet beneath stays open.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(confirmation());
    EXPECT_EQ(storedNames(), QStringList{name});
    EXPECT_TRUE(isOpen());
}

// Saving into a folder that refuses the file says why in the notice, and the
// sheet closes as usual; the file keeps what it held.
TEST_F(SetupSheetsTest, AReadOnlyFolderSaysWhy)
{
    // Saved before the lock, which would refuse these writes as well.
    saveOnly(savedBefore);
    TestSupport::LockedFolder lock(liveFolder());
    // Where the lock doesn't take, saving would succeed and the checks would mean nothing, so the
    // test is skipped.
    if (!lock.locked)
        GTEST_SKIP() << "no way here to make a folder refuse new files";
    open(Sheet::saveSetup());
    type("Pedal");
    pressReturn();
    EXPECT_FALSE(isOpen());
    ASSERT_TRUE(model().notice());
    EXPECT_TRUE(model().notice()->startsWith("Couldn’t save: ")) << model().notice()->toStdString();
    // Longer than the bare prefix, so some reason follows it; the wording is left open.
    EXPECT_GT(model().notice()->size(), QString("Couldn’t save: ").size());
    EXPECT_EQ(storedNames(), (QStringList{"Hum check", "Bench"}));
}

// Both sheets and both dialogs, light and dark, for looking at.
TEST_F(SetupSheetsTest, Pictures)
{
    saveOnly({"Bench", "Pedal clipping check", "Hum check"});
    for (const auto& [palette, theme] :
         {std::pair{TestSupport::lightPalette(), "-light"}, std::pair{TestSupport::darkPalette(), "-dark"}}) {
        // Set before the sheets are built, so that they are created under this palette.
        const TestSupport::PaletteScope scope(palette);
        open(Sheet::saveSetup());
        // Matches the saved "Bench" apart from letter case, so the picture includes the note about
        // replacing.
        type("bench");
        TestSupport::screenshot(host(), std::string("setups-save") + theme);
        host().reject();
        open(Sheet::setups());
        TestSupport::screenshot(host(), std::string("setups-list") + theme);
        menu("Bench", "Rename…");
        TestSupport::screenshot(*alert(), std::string("setups-rename") + theme);
        alert()->reject();
        menu("Bench", "Delete…");
        TestSupport::screenshot(*confirmation(), std::string("setups-delete") + theme);
        confirmation()->reject();
        host().reject();
        saveOnly({});
        open(Sheet::setups());
        TestSupport::screenshot(host(), std::string("setups-empty") + theme);
        host().reject();
        // Puts back the setups removed for the empty picture, which the next palette's pictures
        // need.
        saveOnly({"Bench", "Pedal clipping check", "Hum check"});
    }
}

#include "ViewsFixture.h"

#include "SonivetApp/Shell/FilesHelp.h"
#include "SonivetApp/Shell/HelpView.h"
#include "SonivetApp/Shell/HelpWindow.h"
#include "SonivetApp/Shell/Launch.h"
#include "SonivetApp/Shell/MainWindow.h"
#include "SonivetApp/Shell/ProductConstants.h"
#include "SonivetApp/Shell/RootView.h"

#include "Platform/Desktop/OpenURL.h"

#include "tests/support/Palettes.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

using namespace SonivetApp;
using Vantro::HelpTopic;

static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The help window beside the launched main window, its link to the online
// help caught on its way to the browser.
class HelpTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        browser = std::exchange(Desktop::openURL, [this](const QUrl& url) { opened << url; });
        window = launch(*model, {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        ViewsTest::TearDown();
        Desktop::openURL = browser;
    }

    HelpWindow& open(const HelpPage& page)
    {
        model->setHelpPage(page);
        model->raiseHelpRequest();
        return shown();
    }

    HelpWindow& shown() const
    {
        HelpWindow* help = window->rootView()->helpWindow();
        EXPECT_TRUE(help && QTest::qWaitForWindowExposed(help));
        return *help;
    }

    HelpView& view() const { return *shown().view(); }
    QTreeWidget& sidebar() const { return *view().sidebar(); }

    // The sidebar row of a page: under the "Files" header, or under "Live"
    // below the six Files rows.
    QTreeWidgetItem* row(const HelpPage& page) const
    {
        const int topic = std::visit([](auto t) { return int(t); }, page.topic);
        return sidebar().topLevelItem(page.topic.index() == 0 ? 1 + topic : 8 + topic);
    }

    void click(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(sidebar().viewport(), Qt::LeftButton, modifiers, sidebar().visualItemRect(item).center());
    }

    static QStringList texts(const QList<QLabel*>& labels)
    {
        QStringList all;
        for (const QLabel* label : labels)
            all << label->text();
        return all;
    }

    // The model holds the page, its row alone is selected, and the view shows
    // its title and paragraphs.
    void expectShows(const HelpPage& page) const
    {
        EXPECT_EQ(model->helpPage(), page);
        EXPECT_EQ(sidebar().selectedItems(), QList{row(page)});
        EXPECT_EQ(view().pageTitle()->text(), helpLabel(page).title);
        EXPECT_EQ(texts(view().paragraphs()), helpParagraphs(page));
    }

    std::unique_ptr<MainWindow> window;
    std::function<void(const QUrl&)> browser;
    QList<QUrl> opened;
};

TEST_F(HelpTest, TheSidebarListsFilesThenLivePagesInOrder)
{
    open(HelpPage::files(FilesTopic::start));
    EXPECT_EQ(shown().size(), QSize(860, 600));
    EXPECT_EQ(shown().minimumSize(), QSize(720, 460));
    EXPECT_EQ(sidebar().parentWidget()->width(), 240) << "the sidebar with its inset";
    EXPECT_EQ(view().page()->x(), 241) << "after a 1 px divider";

    // Headers marked with "#".
    const QStringList expected = {
        "# Files",         "Checking files",   "Presets and their sources", "Fixes: gain and limiter",
        "Reports",         "Files and Live together", "Keyboard shortcuts",
        "# Live",          "Getting started",  "Connecting safely",         "Triggers",
        "Cursors",         "Calibration and probes",  "Spectrum (FFT)",     "Signal generator",
        "Bode sweep",      "Setups, references and export", "Keyboard shortcuts", "Troubleshooting",
    };
    QStringList rows;
    for (int i = 0; i < sidebar().topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = sidebar().topLevelItem(i);
        const bool page = item->flags() & Qt::ItemIsSelectable;
        rows << (page ? "" : "# ") + item->text(0);
        EXPECT_EQ(item->icon(0).isNull(), !page) << "a symbol on every page's row";
    }
    EXPECT_EQ(rows, expected);
}

// At first "Checking files" with the link under its two paragraphs; the link
// opens the product's page in the browser.
TEST_F(HelpTest, TheFirstOpeningShowsCheckingFilesWithTheLinkUnderItsParagraphs)
{
    open(model->helpPage());
    expectShows(HelpPage::files(FilesTopic::start));
    ASSERT_EQ(view().paragraphs().size(), 2);
    for (const QLabel* paragraph : view().paragraphs()) {
        EXPECT_EQ(paragraph->textFormat(), Qt::PlainText);
        EXPECT_TRUE(paragraph->wordWrap());
        EXPECT_TRUE(paragraph->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
    QPushButton* link = view().onlineHelpButton();
    ASSERT_TRUE(link->isVisible());
    EXPECT_EQ(link->text(), "Open the Online Help Page");
    EXPECT_GT(link->y(), view().paragraphs().back()->geometry().bottom());
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(opened, QList{productPageURL()});
}

// A click on each row, top to bottom, shows its page; the link shows on
// Files start and Live trouble alone.
TEST_F(HelpTest, EveryRowShowsItsPageAndTwoLinkTheOnlineHelp)
{
    open(HelpPage::live(HelpTopic::bode));
    QStringList linked;
    for (int i = 0; i < sidebar().topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = sidebar().topLevelItem(i);
        if (!(item->flags() & Qt::ItemIsSelectable))
            continue;
        click(item);
        const HelpPage page = i < 7 ? HelpPage::files(FilesTopic(i - 1)) : HelpPage::live(HelpTopic(i - 8));
        SCOPED_TRACE(item->text(0).toStdString());
        expectShows(page);
        if (view().onlineHelpButton()->isVisible())
            linked << helpLabel(page).title;
    }
    EXPECT_EQ(linked, QStringList({"Checking files", "Troubleshooting"}));
}

// A click beside the rows, on a header or deselecting the row leaves the page.
TEST_F(HelpTest, AClickOnNoRowKeepsThePage)
{
    const HelpPage bode = HelpPage::live(HelpTopic::bode);
    open(bode);
    const QRect last = sidebar().visualItemRect(row(HelpPage::live(HelpTopic::trouble)));
    ASSERT_LT(last.bottom() + 10, sidebar().viewport()->height()) << "room below the rows";
    const std::pair<const char*, std::function<void()>> clicks[] = {
        {"below the rows", [&] { QTest::mouseClick(sidebar().viewport(), Qt::LeftButton, {}, last.center() + QPoint(0, last.height())); }},
        {"on a header", [&] { click(sidebar().topLevelItem(7)); }},
        {"Ctrl on the row", [&] { click(row(bode), Qt::ControlModifier); }},
    };
    for (const auto& [where, act] : clicks) {
        SCOPED_TRACE(where);
        act();
        expectShows(bode);
    }
}

// "Keyboard Shortcuts" while Live's own shortcuts page shows moves to the
// Files row of the same title, and the Files lines show.
TEST_F(HelpTest, TheHelpMenuMovesTheRowAndPageOfTheOpenWindow)
{
    HelpWindow& help = open(HelpPage::live(HelpTopic::keys));
    QAction* shortcuts = nullptr;
    for (QAction* menu : window->menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (action->text() == "Keyboard Shortcuts")
                shortcuts = action;
    ASSERT_NE(shortcuts, nullptr);
    shortcuts->trigger();
    EXPECT_EQ(&shown(), &help);
    expectShows(HelpPage::files(FilesTopic::keys));
    EXPECT_TRUE(view().paragraphs().front()->text().startsWith("Files: Ctrl+O add files"));
}

TEST_F(HelpTest, LivesHelpLandsOnItsPage)
{
    model->setMode(Mode::live);
    model->live().model().onHelp(HelpTopic::calibration);
    EXPECT_TRUE(shown().isVisible());
    expectShows(HelpPage::live(HelpTopic::calibration));
}

// Closing hides the window; the next request opens it on the page it showed.
TEST_F(HelpTest, ClosingKeepsThePage)
{
    HelpWindow& help = open(HelpPage::files(FilesTopic::fix));
    click(row(HelpPage::live(HelpTopic::cursors)));
    help.close();
    EXPECT_EQ(model->helpPage(), HelpPage::live(HelpTopic::cursors));
    model->raiseHelpRequest();
    EXPECT_TRUE(help.isVisible());
    expectShows(HelpPage::live(HelpTopic::cursors));
}

// The page with the most text, at the narrowest window on a desktop with
// large text (at the usual size it needs no scrolling): every label shows its
// whole text and the column scrolls to its last paragraph; on a wide window
// the column stops at 680 px.
TEST_F(HelpTest, ANarrowWindowWrapsEveryParagraphAndScrolls)
{
    struct LargeText {
        QFont before = QApplication::font();
        LargeText()
        {
            QFont large = before;
            large.setPointSizeF(before.pointSizeF() * 1.6);
            QApplication::setFont(large);
        }
        ~LargeText() { QApplication::setFont(before); }
    } largeText;
    HelpWindow& help = open(HelpPage::live(HelpTopic::safety));
    help.resize(400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return help.size() == QSize(720, 460); })) << "never below its least size";
    QScrollArea* page = view().page();
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; })) << "the page scrolls";
    QList<QLabel*> labels = view().paragraphs();
    labels.prepend(view().pageTitle());
    for (const QLabel* label : labels) {
        SCOPED_TRACE(label->text().left(40).toStdString());
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "not cut at the bottom";
        EXPECT_LE(label->geometry().right(), page->viewport()->width()) << "not cut at the side";
    }
    bar->setValue(bar->maximum());
    const QLabel* last = view().paragraphs().back();
    EXPECT_LE(last->mapTo(page->viewport(), QPoint(0, last->height())).y(), page->viewport()->height())
        << "the last line scrolls into view";

    help.resize(1400, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->widget()->width() == 680; })) << "at most 680 px wide";
}

TEST_F(HelpTest, Pictures)
{
    const struct {
        const char* name;
        HelpPage page;
        QSize size;
    } pictures[] = {
        {"files-start", HelpPage::files(FilesTopic::start), {860, 600}},
        {"live-safety", HelpPage::live(HelpTopic::safety), {860, 600}},
        {"narrow", HelpPage::live(HelpTopic::trouble), {720, 460}},
    };
    for (const auto& [palette, theme] : {std::pair{TestSupport::lightPalette(), "light"},
                                         std::pair{TestSupport::darkPalette(), "dark"}}) {
        TestSupport::PaletteScope colours(palette);
        for (const auto& [name, page, size] : pictures) {
            HelpWindow& help = open(page);
            help.resize(size);
            QTest::qWait(50);
            screenshot(help, std::string("help-") + name + "-" + theme);
        }
    }
}

} // namespace

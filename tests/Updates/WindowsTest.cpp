/*
 * Drives StandardUserDriver directly, with no updater or network behind it, and checks the windows
 * it shows and the answers they send back. Each test calls the driver as an update cycle would,
 * looks up the current window, and clicks, types or closes it. The callbacks write into local
 * variables that the test then compares. Labels and buttons are found by their visible text, so a
 * change of wording shows up here.
 */
#include "Platform/Updates/ProgressWindow.h"
#include "Platform/Updates/StandardUserDriver.h"
#include "Platform/Updates/Window.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace Updates;

namespace {

// Receives the addresses the windows ask the desktop to open.
class OpenedLinks : public QObject {
    Q_OBJECT
public:
    OpenedLinks()
    {
        // Qt calls the slot by its name, which is why the class needs Q_OBJECT and the moc file
        // included at the end.
        for (auto scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers hold for the whole process, so the schemes are given back when the test is done
    // with them.
    ~OpenedLinks() override
    {
        for (auto scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<QUrl> links;

public slots:
    void open(const QUrl& link) { links.push_back(link); }
};

QStringList texts(const Window& window)
{
    QStringList texts;
    for (auto* label : window.findChildren<QLabel*>())
        if (label->isVisibleTo(&window) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

QStringList buttons(const Window& window)
{
    // Unlike the labels, hidden buttons are listed too, in the order of the object tree. Tests
    // compare the whole list, so an extra button or another order fails them.
    QStringList texts;
    for (auto* button : window.findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

// Needs the exact text and returns null when no button has it.
QPushButton* button(const Window& window, const QString& text)
{
    for (auto* button : window.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

Item offered()
{
    Item item;
    item.version = "2.1";
    item.build = 21;
    item.url = QUrl("https://updates.example/sonivet-2.1.tar.xz");
    // Holds one of each thing the notes must reduce to text: a heading, list items, an https and
    // an http link, and an image that names a local file.
    item.notes = "<h3>Sonivet 2.1</h3><ul><li>Faster checks</li><li>A <a href=\"https://example.com/more\">page</a> "
                 "and <a href=\"http://example.com/plain\">a plain one</a></li></ul><img src=\"file:///etc/hostname\">";
    return item;
}

class Windows : public testing::Test {
protected:
    // Runs even when an assertion ended the body early. The pending callbacks may then refer to
    // locals that are gone, which is harmless only because ending a cycle answers nothing, as
    // ProgressReadyAndErrors checks.
    void TearDown() override { driver.endInstallation(); }
    Window& shown()
    {
        // Looked up anew at each call, since a step of the driver may have put another window in
        // place of the last.
        Window* window = driver.window();
        EXPECT_TRUE(window && window->isVisible());
        window->adjustSize();
        return *window;
    }

    StandardUserDriver driver{"2.0"};
};

TEST_F(Windows, OfferAnswersOnceAndItsNotesArePlainLines)
{
    // A list and not a single value, so that a second answer would be seen.
    std::vector<Reply> replies;
    driver.updateFound(offered(), {}, [&](Reply reply) { replies.push_back(reply); });
    Window& window = shown();
    TestSupport::screenshot(window, "updates-offer");
    EXPECT_EQ(buttons(window), (QStringList{"Skip This Version", "Remind Me Later", "Install Update"}));
    EXPECT_TRUE(texts(window).contains("Sonivet 2.1 is now available—you have 2.0. Would you like to install it now?"));

    // The feed's HTML is never laid out: links are their text, the image nothing.
    auto* notes = window.findChild<QPlainTextEdit*>("ReleaseNotes");
    ASSERT_TRUE(notes);
    // The heading and each list item get a line, items with a bullet, and both links come out as
    // plain words.
    EXPECT_EQ(notes->toPlainText(), "Sonivet 2.1\n• Faster checks\n• A page and a plain one");

    QTest::mouseClick(button(window, "Skip This Version"), Qt::LeftButton);
    // Lets the event loop finish what the click left pending before the window is looked at.
    QTest::qWait(0);
    // Closing an offer by itself answers dismiss, as the next test shows, so a lone skip proves
    // that the closing after a click adds no answer.
    EXPECT_EQ(replies, (std::vector<Reply>{Reply::skip}));
    EXPECT_FALSE(driver.window() && driver.window()->isVisible());
}

TEST_F(Windows, ClosingAnswersAsTheMildestButton)
{
    std::vector<Reply> replies;
    Item critical = offered();
    critical.critical = true;
    critical.notes.clear();
    driver.updateFound(critical, {}, [&](Reply reply) { replies.push_back(reply); });
    Window& window = shown();
    // A critical update can be put off but not skipped, so that button is missing.
    EXPECT_EQ(buttons(window), (QStringList{"Remind Me Later", "Install Update"}));
    window.close();
    EXPECT_EQ(replies, (std::vector<Reply>{Reply::dismiss}));

    std::optional<bool> allowed;
    driver.permissionRequest([&](bool answer) { allowed = answer; });
    TestSupport::screenshot(shown(), "updates-permission");
    shown().close();
    // The optional keeps "refused" apart from "never answered": an empty one would not equal
    // false.
    EXPECT_EQ(allowed, false);
}

TEST_F(Windows, ProgressReadyAndErrors)
{
    int cancelled = 0;
    driver.downloadStarted([&] { ++cancelled; });
    driver.expectedLength(40'000'000);
    driver.dataReceived(10'000'000);
    TestSupport::screenshot(shown(), "updates-download");
    // Sizes count a megabyte as 1,000,000 bytes; in units of 1,048,576 this would read 9.5.
    EXPECT_TRUE(texts(shown()).contains("10.0 MB of 40.0 MB"));
    driver.extractionStarted();
    driver.extractionProgress(0.5);
    TestSupport::screenshot(shown(), "updates-preparing");
    // The callback given when the download started still serves Cancel while the update is being
    // unpacked.
    QTest::mouseClick(button(shown(), "Cancel"), Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);

    // Accepted in the banner, the offer never reached this driver's window.
    std::vector<Reply> replies;
    driver.readyToInstall(offered(), [&](Reply reply) { replies.push_back(reply); });
    TestSupport::screenshot(shown(), "updates-ready");
    EXPECT_TRUE(texts(shown()).contains("Sonivet 2.1 is ready to install."));
    EXPECT_EQ(buttons(shown()), (QStringList{"Later", "Install and Relaunch"}));
    QTest::mouseClick(button(shown(), "Install and Relaunch"), Qt::LeftButton);
    EXPECT_EQ(replies, (std::vector<Reply>{Reply::install}));

    // In place before the click, so the page lands in the list and no browser opens.
    OpenedLinks opened;
    int acknowledged = 0;
    driver.updaterError({"This copy of Sonivet can’t update itself: it runs from /opt/sonivet/bin, which the updater "
                         "doesn’t manage. Download the new version from Sonivet’s web page instead.",
                         QUrl("https://example.com/sonivet")},
                        [&] { ++acknowledged; });
    TestSupport::screenshot(shown(), "updates-not-managed");
    EXPECT_EQ(buttons(shown()), (QStringList{"Open Download Page", "OK"}));
    QTest::mouseClick(button(shown(), "Open Download Page"), Qt::LeftButton);
    EXPECT_EQ(opened.links, (std::vector<QUrl>{QUrl("https://example.com/sonivet")}));
    // Opening the page also closes the matter: the one click both opens the link and acknowledges
    // the error.
    EXPECT_EQ(acknowledged, 1);

    driver.updateNotFound({"Sonivet 2.0 is the newest version.", {}}, [&] { ++acknowledged; });
    TestSupport::screenshot(shown(), "updates-up-to-date");
    EXPECT_TRUE(texts(shown()).contains("You’re up to date"));
    driver.endInstallation();
    QTest::qWait(0);
    EXPECT_FALSE(driver.window());
    EXPECT_EQ(acknowledged, 1);  // ending the cycle answers nothing
}

TEST_F(Windows, DeeplyNestedNotesShowAsLines)
{
    // 64 KiB of nesting, the most a feed may hold: tables took exponential
    // time to lay out as HTML, and crashed at this size.
    const auto nested = [](const QString& open, const QString& inside) {
        // One repeat fewer leaves room for the inner text. For the 15 characters of
        // "<table><tr><td>", 65536 / 15 gives 4369, so 4368 repeats make 65,520 characters, and
        // "deep" brings them to 65,524, still within 64 KiB.
        return open.repeated(64 * 1024 / open.size() - 1) + inside;
    };
    // The last line shows whether the innermost text survived. A list puts a bullet before it and
    // a table adds nothing, while "<table" with no ">" anywhere isn't a tag, so the whole input
    // stays as text.
    const struct {
        const char* name;
        QString notes;
        QString lastLine;
    } cases[] = {
        {"tables", nested("<table><tr><td>", "deep"), "deep"},
        {"lists", nested("<ul><li>", "deep"), "• deep"},
        {"tables in lists", nested("<ol><li><table><tr><td>", "deep"), "• deep"},
        {"unclosed", nested("<table", "deep"), nested("<table", "deep")},  // no tag ever ends
    };
    for (const auto& c : cases) {
        Item item = offered();
        item.notes = c.notes;
        // Each offer follows the last without ending the cycle, so the driver also has to replace
        // an offer still waiting for its answer.
        driver.updateFound(item, {}, [](Reply) {});
        auto* notes = shown().findChild<QPlainTextEdit*>("ReleaseNotes");
        ASSERT_TRUE(notes) << c.name;
        // Takes what follows the last line break, or the whole text if there is none.
        EXPECT_EQ(notes->toPlainText().section('\n', -1), c.lastLine) << c.name;
    }
}

TEST_F(Windows, ReturnPressesTheDefaultButton)
{
    std::vector<Reply> replies;
    driver.updateFound(offered(), {}, [&](Reply reply) { replies.push_back(reply); });
    QTest::keyClick(&shown(), Qt::Key_Return);
    driver.readyToInstall(offered(), [&](Reply reply) { replies.push_back(reply); });
    // The key goes to the first button found and not to the window, yet the answer must still be
    // that of the default button.
    QTest::keyClick(shown().findChild<QPushButton*>(), Qt::Key_Enter);  // from a focused button too
    EXPECT_EQ(replies, (std::vector<Reply>{Reply::install, Reply::install}));

    std::optional<bool> allowed;
    driver.permissionRequest([&](bool answer) { allowed = answer; });
    QTest::keyClick(&shown(), Qt::Key_Return);
    // Return allows the checks, whereas closing the same window refuses them.
    EXPECT_EQ(allowed, true);
    int acknowledged = 0;
    driver.updaterError({"The update couldn’t be downloaded.", {}}, [&] { ++acknowledged; });
    QTest::keyClick(&shown(), Qt::Key_Return);
    EXPECT_EQ(acknowledged, 1);
}

TEST_F(Windows, EveryWindowIsTheUpdaters)
{
    driver.checkStarted([] {});
    EXPECT_TRUE(Window::isUpdaterWindow(&shown()));
    // Makes sure the check above was made on a progress window, a class derived from Window, and
    // the plain widget below gives the opposite case.
    EXPECT_TRUE(qobject_cast<ProgressWindow*>(&shown()));
    QWidget other;
    EXPECT_FALSE(Window::isUpdaterWindow(&other));
}

} // namespace

#include "WindowsTest.moc"

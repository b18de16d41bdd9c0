/*
 * Drives the settings window through its widgets and checks what it shows against what the model
 * and the settings store then hold. A scripted folder panel stands in for the real one: it counts
 * its calls and returns the answer a test has set beforehand. The window is made at the first
 * open() and reused until a test resets it, which stands for a relaunch.
 */
#include "ViewsFixture.h"

#include "SonivetApp/Files/ElidedLabel.h"
#include "SonivetApp/Shell/GeneralTab.h"
#include "SonivetApp/Shell/SettingsView.h"

#include "Platform/Desktop/PathText.h"
#include "Platform/Desktop/Settings.h"
#include "Vantro/Controls/LiveSettingsForm.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/Palettes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace SonivetApp;
using Desktop::pathText;

namespace {

// The settings window over the real Files model, its folder panel scripted.
class SettingsTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // The answer is read when the panel is asked, so a test sets it before the key press or
        // click that leads here. An empty answer is a cancel.
        model->panels.openFolder = [this](const std::string&, const std::string&) {
            ++panels;
            return answer;
        };
    }

    void TearDown() override
    {
        // The view was built on the model, so it goes before the base teardown.
        view.reset();
        ViewsTest::TearDown();
    }

    // Presents the window on every call, not only when making it, so general(), which goes through
    // here, shows it as well.
    SettingsView& open()
    {
        if (!view)
            view = std::make_unique<SettingsView>(*model);
        view->present();
        return *view;
    }

    GeneralTab& general() { return *open().findChild<GeneralTab*>(); }

    // Picks an entry of "Save fixed copies" from the keyboard, as a user does.
    void pick(int index)
    {
        QComboBox* picker = general().destinationPicker();
        picker->setFocus();
        // One key press moves one entry, enough between the entries 0 and 1 used here: pick(1)
        // from 0 sends Down, pick(0) from 1 sends Up.
        QTest::keyClick(picker, index > picker->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    }

    std::optional<std::filesystem::path> answer;
    // Runs on through a whole test, so each expected count includes the earlier calls.
    int panels = 0;
    std::unique_ptr<SettingsView> view;
};

TEST_F(SettingsTest, TheWindowIsFixedWithItsThreeTabsAndOpensOnFilesAtFirst)
{
    SettingsView& settings = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    EXPECT_EQ(settings.parentWidget(), nullptr);
    EXPECT_EQ(settings.windowTitle(), "Settings");
    EXPECT_EQ(settings.size(), QSize(600, 520));
    EXPECT_EQ(settings.minimumSize(), settings.maximumSize());
    const std::vector<std::pair<QString, QString>> tabs = {
        {"Files", "general"}, {"Live", "live"}, {"Privacy", "privacy"}};
    ASSERT_EQ(settings.tabs()->count(), int(tabs.size()));
    for (int i = 0; i < settings.tabs()->count(); ++i) {
        EXPECT_EQ(settings.tabs()->tabText(i), tabs[i].first);
        // The tab data holds the identifier that tab() returns and the store keeps. It can differ
        // from the title: "Files" is "general".
        EXPECT_EQ(settings.tabs()->tabBar()->tabData(i).toString(), tabs[i].second);
        EXPECT_FALSE(settings.tabs()->tabIcon(i).isNull());
    }
    EXPECT_EQ(settings.tab(), "general");
    EXPECT_EQ(general().destinationPicker()->currentText(), "Next to each original");
    EXPECT_EQ(general().destinationPicker()->itemText(1), "In a folder…");
    EXPECT_FALSE(general().folderLabel()->isVisible());
    EXPECT_FALSE(general().dualMonoBox()->isChecked());
    EXPECT_NE(settings.tabs()->widget(1)->findChild<Vantro::LiveSettingsForm*>(), nullptr);
}

TEST_F(SettingsTest, TheFolderPickerFollowsTheChosenFolder)
{
    open();
    answer = std::nullopt;  // the panel is cancelled
    pick(1);
    EXPECT_EQ(panels, 1);
    // The key press had moved the picker to 1, and the cancel puts it back. The next pick(1)
    // relies on that to send Down again.
    EXPECT_EQ(general().destinationPicker()->currentIndex(), 0);
    EXPECT_FALSE(model->outputFolder());

    answer = folder / "Masters";
    pick(1);
    EXPECT_EQ(model->outputFolder(), answer);
    EXPECT_EQ(general().destinationPicker()->currentText(), "In Masters");
    EXPECT_TRUE(general().folderLabel()->isVisible());
    EXPECT_EQ(general().folderLabel()->text(), "Folder");
    EXPECT_EQ(general().folderPath()->text(), pathText(*answer)) << "a short path stays whole";

    // A long one is cut in the middle, whole in its tooltip; "Change…" asks again.
    answer = folder / std::string(80, 'a') / std::string(80, 'b') / "Final";
    QTest::mouseClick(general().changeButton(), Qt::LeftButton);
    EXPECT_EQ(panels, 3);
    ElidedLabel* path = general().folderPath();
    EXPECT_EQ(general().destinationPicker()->currentText(), "In Final");
    EXPECT_EQ(path->fullText(), pathText(*answer));
    EXPECT_EQ(path->toolTip(), pathText(*answer));
    EXPECT_TRUE(path->text().contains("…"));
    // Where the cut falls depends on the font and the label's width, so only the first four
    // characters and the last folder are checked.
    EXPECT_TRUE(path->text().startsWith(pathText(folder.path()).left(4)));
    EXPECT_TRUE(path->text().endsWith("Final"));
    EXPECT_LE(path->fontMetrics().horizontalAdvance(path->text()), path->width());
    screenshot(*view, "settings-files-folder");

    // A cancelled "Change…" keeps the folder.
    answer = std::nullopt;
    QTest::mouseClick(general().changeButton(), Qt::LeftButton);
    // The path is spelled out again because the answer has just been emptied for the cancel.
    EXPECT_EQ(path->fullText(), pathText(folder / std::string(80, 'a') / std::string(80, 'b') / "Final"));
    EXPECT_EQ(general().destinationPicker()->currentIndex(), 1);

    pick(0);
    // The calls so far: the cancelled pick, the pick of Masters, "Change…" and the cancelled
    // "Change…". Going back to the first entry asks for no folder.
    EXPECT_EQ(panels, 4);
    EXPECT_FALSE(model->outputFolder());
    EXPECT_FALSE(general().folderLabel()->isVisible());
    EXPECT_EQ(general().destinationPicker()->itemText(1), "In a folder…");
}

// The check box re-measures real files once, a mono one 3 dB louder; setting
// the value it already has changes nothing.
TEST_F(SettingsTest, DualMonoMeasuresTheListAgain)
{
    const auto mono = folder / "mono.wav";
    TestSupport::soxSine(mono, 1, 3, -26, {});
    model->add({mono, tone("stereo.wav", -23)});
    ASSERT_TRUE(settled());
    // Dereferences the reading and its integrated value unchecked, so it is called only once
    // settled() has succeeded.
    const auto loudness = [&](size_t i) { return *model->items()[i].reading.as<FileItem::Reading::Measured>()->result.integrated; };
    const double monoBefore = loudness(0), stereoBefore = loudness(1);

    int waitingRuns = 0;
    QObject::connect(model.get(), &AppModel::itemsChanged, model.get(), [&] {
        // Counts only signals at which all rows wait together. A change that leaves even one row
        // in another state adds nothing.
        if (std::ranges::all_of(model->items(), [](const FileItem& item) { return bool(item.reading.as<FileItem::Reading::Waiting>()); }))
            ++waitingRuns;
    });
    QTest::keyClick(general().dualMonoBox(), Qt::Key_Space);
    EXPECT_TRUE(model->dualMono());
    EXPECT_EQ(waitingRuns, 1) << "every file back to waiting, once";
    ASSERT_TRUE(settled());
    // Counting one channel as two equal ones doubles the power, and 10·log10(2) is 3.01 dB: a
    // reading of −26.00 would become −22.99. The stereo file must stay where it was.
    EXPECT_NEAR(loudness(0), monoBefore + 3.01, 0.05);
    EXPECT_NEAR(loudness(1), stereoBefore, 0.01);

    model->setDualMono(true);
    EXPECT_EQ(waitingRuns, 1);
    EXPECT_FALSE(model->isMeasuring());
    EXPECT_TRUE(general().dualMonoBox()->isChecked());
}

TEST_F(SettingsTest, TheTabIsStoredAndRequestsChooseIt)
{
    SettingsView& settings = open();
    settings.tabs()->tabBar()->setCurrentIndex(2);
    EXPECT_EQ(Desktop::Settings::store()->value("settingsTab").toString(), "privacy");

    // Another window, as after a relaunch, opens on the tab picked last.
    view.reset();
    // The reset destroyed the first window, so this one can know the tab only from the store.
    EXPECT_EQ(open().tab(), "privacy");

    // Live's settings hook while Privacy shows brings the window forward on Live.
    QObject::connect(model.get(), &AppModel::settingsRequestChanged, view.get(), &SettingsView::present);
    // The connection above turns the model's signal into a present() call. It runs within this
    // call, so the tab can be checked without waiting.
    model->live().host().settings();
    EXPECT_EQ(view->tab(), "live");
    EXPECT_TRUE(view->isVisible());

    Desktop::Settings::store()->setValue("settingsTab", "colours");
    // The view still exists, so this open() only presents it. The fallback is thus expected at a
    // later showing too, not just in a new window.
    EXPECT_EQ(open().tab(), "general") << "a stored tab that names none";
}

TEST_F(SettingsTest, TheTabSymbolsFollowALightDarkSwitch)
{
    // Set on the window: the application's palette reaches windows only once its event loop runs.
    SettingsView& settings = open();
    settings.setPalette(TestSupport::lightPalette());
    // Fetches the icon anew at each call, so every image reflects the palette set just before it.
    const auto symbol = [&settings] { return settings.tabs()->tabIcon(0).pixmap(16).toImage(); };
    const QImage light = symbol();
    settings.setPalette(TestSupport::darkPalette());
    EXPECT_NE(symbol(), light);
    settings.setPalette(TestSupport::lightPalette());
    // Returning to the very first image shows that the symbol follows the palette both ways.
    EXPECT_EQ(symbol(), light);
}

TEST_F(SettingsTest, Pictures)
{
    // Set before any window is made, so the Files pictures include the folder row.
    model->setOutputFolder(folder / "Masters");
    for (const auto& [palette, theme] : {std::pair{TestSupport::lightPalette(), "light"},
                                         std::pair{TestSupport::darkPalette(), "dark"}}) {
        TestSupport::PaletteScope colours(palette);
        // Each theme gets a window built under its own palette, not one that was switched over.
        view.reset();
        SettingsView& settings = open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
        for (int i = 0; i < settings.tabs()->count(); ++i) {
            settings.tabs()->setCurrentIndex(i);
            // Named by identifier, not title: the first light picture is "settings-general-light".
            screenshot(settings, "settings-" + settings.tab().toStdString() + "-" + theme);
        }
    }
}

} // namespace

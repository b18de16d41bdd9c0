#include "ArchiveBuilder.h"
#include "ShownWindow.h"
#include "UpdateFixture.h"

#include "Platform/Desktop/AppBadge.h"
#include "Platform/Desktop/Settings.h"
#include "Platform/Updates/ProgressWindow.h"
#include "Platform/Updates/Window.h"
#include "update_banner/UpdateBanner.h"
#include "update_banner/UpdateBannerController.h"
#include "update_banner/UpdateBannerHost.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace update_banner;
using TestSupport::LoopbackHttps;

namespace {

QList<Updates::Window*> updaterWindows()
{
    QList<Updates::Window*> found;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && Updates::Window::isUpdaterWindow(top))
            found << static_cast<Updates::Window*>(top);
    return found;
}

std::optional<QString> badge()
{
    return Desktop::AppBadge::shared().label();
}

// The real framework over the loopback feed offering 2.1 to the per-user
// install of 2.0, a background check due, the banner's controller and a main
// window to carry the banner.
class BannerFramework : public UpdateTest {
public:
    void SetUp() override
    {
        UpdateTest::SetUp();
        if (IsSkipped())
            return;
        archive = root / "sonivet-2.1.tar.xz";
        goodUpdate("2.1", 21).write(archive);
        publishWith({});
        Desktop::Settings::store()->setValue("updates/automaticChecks", true);
        QApplication::setApplicationName("Sonivet");
        QApplication::setApplicationVersion("2.0");
        Desktop::AppBadge::shared().setLabel(std::nullopt);
        main = shown<QMainWindow>({800, 600});
        main->move(120, 80);
    }

    void TearDown() override
    {
        controller.reset();
        banner.reset();
        main.reset();
        Desktop::AppBadge::shared().setLabel(std::nullopt);
        QApplication::setApplicationName({});
        QApplication::setApplicationVersion({});
        UpdateTest::TearDown();
    }

    // The feed's one item, 2.1, with `changes` on top.
    void publishWith(const QJsonObject& changes)
    {
        QJsonObject item{{"version", "2.1"},
                         {"build", 21},
                         {"url", server.url("/sonivet-2.1.tar.xz").toString()},
                         {"length", double(fs::file_size(archive))},
                         {"installedSize", 10'000'000},
                         {"signature", QString::fromStdString(sign(archive))},
                         {"notes", "<p>Faster checks.</p><script>x()</script>"},
                         {"releaseNotesURL", "https://example.com/notes"}};
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it->isNull())
                item.remove(it.key());
            else
                item.insert(it.key(), *it);
        }
        server.route("/sonivet-2.1.tar.xz", LoopbackHttps::Route::fromFile(archive));
        server.route("/feed.json", LoopbackHttps::Route::text(
                                       QJsonDocument(QJsonObject{{"schema", 1}, {"items", QJsonArray{item}}}).toJson().toStdString()));
    }

    UpdateBannerController& start()
    {
        banner = std::make_unique<UpdateBanner>();
        controller = std::make_unique<UpdateBannerController>(true, environment, *banner);
        return *controller;
    }

    // A scheduled check, due now, until the offer shows in the banner or a window.
    void backgroundCheck()
    {
        Desktop::Settings::store()->setValue("updates/lastCheck", "2026-02-01T00:00:00Z");
        controller->updater().testSchedule();
        ASSERT_TRUE(QTest::qWaitFor([&] { return banner->offer() || !updaterWindows().isEmpty(); }, 20'000));
    }

    fs::path archive;
    std::unique_ptr<QMainWindow> main;
    std::unique_ptr<UpdateBanner> banner;
    std::unique_ptr<UpdateBannerController> controller;
};

} // namespace

TEST_F(BannerFramework, ABackgroundOfferShowsTheBannerAndBadge)
{
    start();
    backgroundCheck();
    ASSERT_TRUE(banner->offer());
    const UpdateBanner::Offer& offer = *banner->offer();
    EXPECT_EQ(offer.appName, "Sonivet");
    EXPECT_EQ(offer.version, "2.1");
    EXPECT_EQ(offer.currentVersion, "2.0");
    EXPECT_EQ(offer.notes, "Faster checks.");
    EXPECT_EQ(offer.notesURL, QUrl("https://example.com/notes"));
    EXPECT_EQ(offer.stage, UpdateBannerStage::notDownloaded);
    EXPECT_EQ(banner->host().window(), main.get());
    EXPECT_EQ(badge(), "1");
    EXPECT_TRUE(controller->userDriver().holdsOffer());
    EXPECT_TRUE(updaterWindows().isEmpty());
}

TEST_F(BannerFramework, LaterAndSkipAnswerTheFramework)
{
    for (auto [choice, skipped] : {std::pair{UpdateBannerChoice::later, false}, {UpdateBannerChoice::skip, true}}) {
        Desktop::Settings::store()->remove("updates/skippedBuild");
        start();
        backgroundCheck();
        ASSERT_TRUE(banner->offer());
        banner->dismiss(choice);
        EXPECT_FALSE(controller->updater().busy()) << "the cycle ended with the reply";
        EXPECT_EQ(Desktop::Settings::store()->contains("updates/skippedBuild"), skipped);
        EXPECT_FALSE(controller->userDriver().installFrame());
        EXPECT_EQ(badge(), std::nullopt);
        EXPECT_TRUE(updaterWindows().isEmpty());
    }
}

TEST_F(BannerFramework, InstallCentresTheProgressOnTheBannersWindow)
{
    start();
    backgroundCheck();
    ASSERT_TRUE(banner->offer());
    const QRect frame = main->frameGeometry();
    banner->dismiss(UpdateBannerChoice::install);
    EXPECT_EQ(controller->userDriver().installFrame(), frame);
    ASSERT_TRUE(QTest::qWaitFor([] { return !updaterWindows().isEmpty(); }, 20'000)) << "downloading";
    for (Updates::Window* window : updaterWindows()) {
        const QPoint offset = window->frameGeometry().center() - frame.center();
        EXPECT_LE(offset.manhattanLength(), 1) << window->metaObject()->className();
    }
    // Ready to install: its window is centred too.
    ASSERT_TRUE(QTest::qWaitFor([] {
        const auto windows = updaterWindows();
        return !windows.isEmpty() && !qobject_cast<Updates::ProgressWindow*>(windows.front());
    }, 20'000));
    const QPoint offset = updaterWindows().front()->frameGeometry().center() - frame.center();
    EXPECT_LE(offset.manhattanLength(), 1);
}

TEST_F(BannerFramework, OffersTheBannerCannotTakeGoToTheStandardWindow)
{
    const struct {
        const char* name;
        std::function<void(BannerFramework&)> prepare;
        bool userInitiated;
    } cases[] = {
        {"user-initiated", [](BannerFramework&) {}, true},
        {"critical", [](BannerFramework& t) { t.publishWith({{"critical", true}}); }, false},
        {"information only",
         [](BannerFramework& t) {
             t.publishWith({{"url", QJsonValue::Null}, {"length", QJsonValue::Null}, {"installedSize", QJsonValue::Null},
                            {"signature", QJsonValue::Null}, {"informationURL", "https://example.com/2.1"}});
         },
         false},
        {"no eligible window", [](BannerFramework& t) { t.main->hide(); }, false},
        {"banner disabled", [](BannerFramework& t) { t.banner->setEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        publishWith({});
        main->show();
        start();
        c.prepare(*this);
        if (c.userInitiated) {
            controller->checkForUpdates();
            ASSERT_TRUE(QTest::qWaitFor([] { return updaterWindows().size() == 1 && updaterWindows().front()->findChild<QPushButton*>(); }, 20'000));
            QTest::qWait(200);
        } else {
            backgroundCheck();
        }
        EXPECT_FALSE(banner->offer());
        EXPECT_FALSE(controller->userDriver().holdsOffer());
        ASSERT_EQ(updaterWindows().size(), 1);
        EXPECT_EQ(badge(), c.userInitiated ? std::nullopt : std::optional<QString>("1"));
        controller.reset();
        Desktop::AppBadge::shared().setLabel(std::nullopt);
    }
}

TEST_F(BannerFramework, CheckingForUpdatesMovesABannerOfferToTheStandardWindow)
{
    start();
    backgroundCheck();
    ASSERT_TRUE(banner->offer());
    controller->checkForUpdates();
    EXPECT_FALSE(banner->offer());
    EXPECT_EQ(badge(), std::nullopt);
    EXPECT_FALSE(controller->userDriver().holdsOffer());
    ASSERT_EQ(updaterWindows().size(), 1);
    // The framework's window answers the framework itself.
    QPushButton* later = nullptr;
    for (auto* button : updaterWindows().front()->findChildren<QPushButton*>())
        if (button->text() == "Remind Me Later")
            later = button;
    ASSERT_NE(later, nullptr);
    later->click();
    EXPECT_FALSE(controller->updater().busy());
}

TEST_F(BannerFramework, TheEndOfInstallationClearsTheBannerWithoutAReply)
{
    start();
    backgroundCheck();
    ASSERT_TRUE(banner->offer());
    controller->userDriver().endInstallation();
    EXPECT_FALSE(banner->offer());
    EXPECT_EQ(banner->host().window(), nullptr);
    EXPECT_EQ(badge(), std::nullopt);
    EXPECT_FALSE(controller->userDriver().holdsOffer());
    EXPECT_TRUE(controller->updater().busy()) << "no reply reached the framework";
    EXPECT_FALSE(Desktop::Settings::store()->contains("updates/skippedBuild"));
}

TEST_F(BannerFramework, AFailedStartWritesTheLine)
{
    Desktop::Settings::store()->setValue("updates/feedURL", "http://updates.example/feed.json");
    // Standard error into a file while the controller starts: the line is repeated there.
    TestSupport::TempDir folder;
    const int saved = dup(STDERR_FILENO);
    const int file = open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    start();
    dup2(saved, STDERR_FILENO);
    close(file);
    close(saved);
    EXPECT_NE(TestSupport::fileBytes(folder / "stderr").find(
                  "UpdateBannerController: the updater failed to start: the update feed "
                  "http://updates.example/feed.json is not an https address"),
              std::string::npos);
    EXPECT_FALSE(controller->updater().busy());
}

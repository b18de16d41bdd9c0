#include "UpdateFixture.h"

#include "Platform/Desktop/Settings.h"
#include "Platform/Updates/InUse.h"
#include "Platform/Updates/Installation.h"
#include "Platform/Updates/Texts.h"
#include "tests/support/Files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/support/LockedFolder.h"

#include <csignal>
#include <cstring>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using TestSupport::LoopbackHttps;

namespace {

// What goodUpdate() takes in 4 KiB blocks: three folders, two links, three
// small files and 200,000 bytes in 49 blocks, with room for a few more.
constexpr long long spaceOfGoodUpdate = (3 + 2 + 3 + 49 + 2) * 4096;

const std::vector<std::string> goodCycle = {
    "checkStarted", "updateFound 2.1 notDownloaded user", "downloadStarted", "expectedLength LENGTH",
    "extractionStarted", "readyToInstall", "installing", "endInstallation"};

TEST_F(UpdateTest, GoodUpdate)
{
    const fs::path archive = root / "sonivet-2.1.tar.xz";
    goodUpdate("2.1", 21).write(archive);
    const auto length = (long long)fs::file_size(archive);
    publish(archive, "2.1", 21, sign(archive));

    launch().checkForUpdates();
    ASSERT_TRUE(runCycle());

    auto expected = goodCycle;
    expected[3] = "expectedLength " + std::to_string(length);
    EXPECT_EQ(driver.events, expected);
    EXPECT_EQ(driver.bytesReceived, length);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "GET /feed.json");
    EXPECT_EQ(requests[1].method + " " + requests[1].path + " " + std::to_string(requests[1].sent),
              "GET /sonivet-2.1.tar.xz " + std::to_string(length));

    // versions/2.1 holds exactly the archive's members.
    fs::create_directories(root / "tar");
    ASSERT_EQ(std::system(("tar -xJf " + archive.string() + " -C " + (root / "tar").string()).c_str()), 0);
    EXPECT_EQ(listing(app() / "versions" / "2.1"), listing(root / "tar" / "2.1"));
    EXPECT_EQ(fs::read_symlink(app() / "current"), "versions/2.1");
    EXPECT_TRUE(fs::exists(app() / "versions" / "2.0"));
    EXPECT_EQ(TestSupport::folderNames(app() / "versions"), (std::set<std::string>{"2.0", "2.1"}));
    EXPECT_TRUE(fs::is_empty(app() / ".downloads"));
    ASSERT_TRUE(relaunched);
    EXPECT_EQ(*relaunched, app() / "current" / "bin" / "sonivet");
}

TEST_F(UpdateTest, AVersionReissuedWithAHigherBuildReplacesItsFolder)
{
    // The maker reissues 2.1 as build 22, once beside the running copy and
    // once as the running copy itself.
    for (const bool running : {false, true}) {
        fs::remove(app() / "current");
        fs::remove_all(app() / "versions" / "2.1");
        ArchiveBuilder older = goodUpdate("2.1", 21);
        older.write(root / "older.tar.xz");
        ASSERT_EQ(std::system(("tar -xJf " + (root / "older.tar.xz").string() + " -C " + app().string() + "/versions").c_str()), 0);
        fs::create_directory_symlink(running ? "versions/2.1" : "versions/2.0", app() / "current");
        environment.runningVersion = running ? "2.1" : "2.0";
        environment.runningBuild = running ? 21 : 20;

        const fs::path archive = root / "sonivet-2.1.tar.xz";
        goodUpdate("2.1", 22).write(archive);
        publish(archive, "2.1", 22, sign(archive), spaceOfGoodUpdate);
        driver.events.clear();
        relaunched.reset();
        launch().checkForUpdates();
        ASSERT_TRUE(runCycle()) << running;
        EXPECT_EQ(driver.count("updaterError"), 0) << driver.lastError.message.toStdString();
        EXPECT_EQ(Updates::buildInFolder(app() / "versions" / "2.1", "2.1"), 22) << running;
        EXPECT_EQ(fs::read_symlink(app() / "current"), "versions/2.1") << running;
        EXPECT_TRUE(relaunched) << running;
        EXPECT_EQ(TestSupport::folderNames(app() / "versions"), (std::set<std::string>{"2.0", "2.1"})) << running;
    }
}

TEST_F(UpdateTest, DiskFailuresGiveTheirCause)
{
    // 300 kB that do not compress, so the archive is as long.
    std::string noise(300'000, '\0');
    randombytes_buf(noise.data(), noise.size());
    const fs::path archive = root / "sonivet-2.1.tar.xz";
    ArchiveBuilder members = goodUpdate("2.1", 21);
    members.file("2.1/noise", noise).write(archive);
    publish(archive, "2.1", 21, sign(archive));

    // A limit on file sizes stands in for a full disk: the write that meets
    // it fails in the middle of a helping, as on a disk that fills.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedSignal = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100'000;
    setrlimit(RLIMIT_FSIZE, &small);
    launch().checkForUpdates();
    const bool ended = runCycle();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);
    ASSERT_TRUE(ended);
    EXPECT_EQ(driver.lastError.message.toStdString(), Updates::Texts::notDownloaded(QString::fromLocal8Bit(std::strerror(EFBIG))).toStdString());

    // A folder that cannot be written, where the downloads go.
    fs::remove_all(app() / ".downloads");
    const TestSupport::LockedFolder locked(app());
    if (!locked.locked)
        GTEST_SKIP() << "no folder can be locked here";
    ASSERT_NE(mkdir((app() / "probe").c_str(), 0755), 0);
    const QString cause = QString::fromLocal8Bit(std::strerror(errno));
    driver.events.clear();
    launch().checkForUpdates();
    ASSERT_TRUE(runCycle());
    EXPECT_EQ(driver.lastError.message.toStdString(), Updates::Texts::notDownloaded(cause).toStdString());
}

TEST_F(UpdateTest, ALaunchLeavesWhatAnotherCopyIsWriting)
{
    fs::create_directories(app() / ".downloads");
    for (const char* name : {"2.1-other.tar.xz", "2.1-stale.tar.xz"})
        TestSupport::writeFile(app() / ".downloads" / name, "half");
    for (const char* name : {".incoming-other", ".incoming-stale"})
        fs::create_directories(app() / "versions" / name / "2.1");
    // The other copy's claims; a second open() conflicts even within one process.
    const Updates::InUse downloading(app() / ".downloads" / "2.1-other.tar.xz");
    const Updates::InUse unpacking(app() / "versions" / ".incoming-other");

    launch().start();
    EXPECT_EQ(TestSupport::folderNames(app() / ".downloads"), (std::set<std::string>{"2.1-other.tar.xz"}));
    EXPECT_TRUE(fs::exists(app() / "versions" / ".incoming-other" / "2.1"));
    EXPECT_FALSE(fs::exists(app() / "versions" / ".incoming-stale"));
}

TEST_F(UpdateTest, RelaunchedCopyReportsAndKeepsOneOlderVersion)
{
    for (const auto& [version, build] : {std::pair{"1.9", 19}, std::pair{"2.1", 21}}) {
        fs::create_directories(app() / "versions" / version / "bin");
        TestSupport::writeFile(app() / "versions" / version / "bin" / "sonivet-app", "");
        TestSupport::writeFile(app() / "versions" / version / "build-info.json",
                               "{\"version\": \"" + std::string(version) + "\", \"build\": " + std::to_string(build) + "}");
    }
    fs::create_directories(app() / "versions" / ".incoming-abc123" / "2.1");
    fs::create_directories(app() / ".downloads");
    TestSupport::writeFile(app() / ".downloads" / "2.1.tar.xz", "half");
    fs::remove(app() / "current");
    fs::create_directory_symlink("versions/2.1", app() / "current");
    Desktop::Settings::store()->setValue("updates/installedBuild", 21);
    environment.runningVersion = "2.1";
    environment.runningBuild = 21;

    launch().start();
    EXPECT_EQ(driver.events, (std::vector<std::string>{"installedAndRelaunched", "endInstallation"}));
    EXPECT_EQ(TestSupport::folderNames(app() / "versions"), (std::set<std::string>{"2.0", "2.1"}));
    EXPECT_FALSE(fs::exists(app() / ".downloads"));
    EXPECT_FALSE(Desktop::Settings::store()->contains("updates/installedBuild"));
}

TEST_F(UpdateTest, StagesOfAnOffer)
{
    const fs::path archive = root / "sonivet-2.1.tar.xz";
    goodUpdate("2.1", 21).write(archive);
    publish(archive, "2.1", 21, sign(archive));
    driver.readyReply = Updates::Reply::dismiss;  // "Later": unpacked, `current` unchanged
    launch().checkForUpdates();
    ASSERT_TRUE(runCycle());
    EXPECT_EQ(fs::read_symlink(app() / "current"), "versions/2.0");

    // Install now switches without fetching the archive again.
    driver.events.clear();
    updater->checkForUpdates();
    ASSERT_TRUE(runCycle());
    EXPECT_EQ(driver.events, (std::vector<std::string>{"checkStarted", "updateFound 2.1 downloaded user", "installing",
                                                       "endInstallation"}));
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(fs::read_symlink(app() / "current"), "versions/2.1");

    // Still running 2.0 with `current` at 2.1: installing only relaunches.
    driver.events.clear();
    relaunched.reset();
    updater->checkForUpdates();
    ASSERT_TRUE(runCycle());
    EXPECT_EQ(driver.events, (std::vector<std::string>{"checkStarted", "updateFound 2.1 installing user", "endInstallation"}));
    EXPECT_TRUE(relaunched);
}

TEST_F(UpdateTest, AnotherCopyNeverFetchesTheArchive)
{
    const fs::path archive = root / "sonivet-2.1.tar.xz";
    goodUpdate("2.1", 21).write(archive);
    publish(archive, "2.1", 21, sign(archive));
    fs::create_directories(root / "build" / "bin");
    TestSupport::writeFile(root / "build" / "bin" / "sonivet", "");
    environment.applicationFile = root / "build" / "bin" / "sonivet";
    const std::string before = listing(app());

    launch().checkForUpdates();
    ASSERT_TRUE(runCycle());
    EXPECT_EQ(driver.events, (std::vector<std::string>{"checkStarted", "updateFound 2.1 notDownloaded user",
                                                       "updaterError", "endInstallation"}));
    EXPECT_EQ(driver.lastError.message, Updates::Texts::notManaged(root / "build" / "bin"));
    EXPECT_TRUE(driver.lastError.message.startsWith("This copy of Sonivet can’t update itself: it runs from "));
    EXPECT_EQ(driver.lastError.downloadPage, environment.downloadPage);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(listing(app()), before);
}

TEST_F(UpdateTest, FailedSwitchLeavesCurrent)
{
    const fs::path archive = root / "sonivet-2.1.tar.xz";
    goodUpdate("2.1", 21).write(archive);
    publish(archive, "2.1", 21, sign(archive));
    // The new link's name is taken by a folder, so the link cannot be made.
    fs::create_directories(app() / ("current.new-" + std::to_string(getpid())) / "full");

    launch().checkForUpdates();
    ASSERT_TRUE(runCycle());
    EXPECT_EQ(driver.events.end()[-3], "installing");
    EXPECT_EQ(driver.events.end()[-2], "updaterError");
    EXPECT_EQ(fs::read_symlink(app() / "current"), "versions/2.0");
    EXPECT_FALSE(relaunched);
}

TEST_F(UpdateTest, CancelledDownloadOrUnpackingLeavesNothing)
{
    const fs::path archive = root / "sonivet-2.1.tar.xz";
    goodUpdate("2.1", 21).write(archive);
    publish(archive, "2.1", 21, sign(archive));
    const std::string before = listing(app());
    launch();
    for (const char* step : {"expectedLength", "extractionStarted"}) {
        driver.events.clear();
        driver.cancelAt = step;
        updater->checkForUpdates();
        ASSERT_TRUE(runCycle()) << step;
        EXPECT_TRUE(driver.events.end()[-2].starts_with(step)) << driver.events.end()[-2];
        EXPECT_FALSE(relaunched);
        std::error_code ignored;
        fs::remove(app() / ".downloads", ignored);
        EXPECT_EQ(listing(app()), before) << step;
    }
}

// Each way an update can be refused, with what the user is told. Nothing may
// change in the install or outside it.
struct Refusal {
    const char* name;
    std::function<void(UpdateTest&, const fs::path& archive)> setUp;
    QString (*message)();
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

QString notDownloaded() { return "The update couldn’t be downloaded"; }

class Refused : public UpdateTest, public testing::WithParamInterface<Refusal> {};

TEST_P(Refused, NothingInstalled)
{
    const fs::path archive = root / "sonivet-2.1.tar.xz";
    GetParam().setUp(*this, archive);
    const std::string appBefore = listing(app());
    const std::string canaryBefore = listing(canary());

    launch().checkForUpdates();
    ASSERT_TRUE(runCycle());
    ASSERT_EQ(driver.events.end()[-2], "updaterError");
    EXPECT_TRUE(driver.lastError.message.startsWith(GetParam().message())) << driver.lastError.message.toStdString();
    EXPECT_EQ(driver.count("readyToInstall"), 0);
    EXPECT_FALSE(relaunched);
    EXPECT_EQ(listing(canary()), canaryBefore);
    // The empty .downloads folder may stay; nothing else is new.
    std::error_code ignored;
    fs::remove(app() / ".downloads", ignored);
    EXPECT_EQ(listing(app()), appBefore);
}

// Publishes the members as version 2.1, build 21, signed with the test's key.
void publishMembers(UpdateTest& test, const fs::path& archive, const ArchiveBuilder& members,
                    long long installedSize = 10'000'000)
{
    members.write(archive);
    test.publish(archive, "2.1", 21, test.sign(archive), installedSize);
}

ArchiveBuilder withMember(const std::function<void(ArchiveBuilder&)>& add)
{
    ArchiveBuilder builder = goodUpdate("2.1", 21);
    add(builder);
    return builder;
}

INSTANTIATE_TEST_SUITE_P(
    Updates, Refused,
    testing::Values(
        Refusal{"AnotherKey", [](UpdateTest& t, const fs::path& a) {
             goodUpdate("2.1", 21).write(a);
             unsigned char otherPublic[32], otherSecret[64];
             crypto_sign_keypair(otherPublic, otherSecret);
             t.publish(a, "2.1", 21, t.sign(a, otherSecret));
         }, Updates::Texts::notSigned},
        Refusal{"OneByteChanged", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, goodUpdate("2.1", 21));
             std::string bytes = TestSupport::fileBytes(a);
             bytes[bytes.size() / 2] ^= 1;
             TestSupport::writeFile(a, bytes);
         }, Updates::Texts::notSigned},
        Refusal{"CutShort", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, goodUpdate("2.1", 21));
             t.server.route("/sonivet-2.1.tar.xz", LoopbackHttps::Route::fromFile(a).sendingOnly((long long)fs::file_size(a) - 100));
         }, Updates::Texts::incomplete},
        Refusal{"StatedLonger", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, goodUpdate("2.1", 21));
             t.server.route("/sonivet-2.1.tar.xz", LoopbackHttps::Route::fromFile(a).stating((long long)fs::file_size(a) + 1));
         }, Updates::Texts::incomplete},
        Refusal{"LongerThanStated", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, goodUpdate("2.1", 21));
             const fs::path longer = t.root / "longer.tar.xz";
             TestSupport::writeFile(longer, TestSupport::fileBytes(a) + std::string(100'000, 'x'));
             t.server.route("/sonivet-2.1.tar.xz", LoopbackHttps::Route::fromFile(longer).withoutLength());
         }, Updates::Texts::incomplete},
        Refusal{"RedirectToHttp", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, goodUpdate("2.1", 21));
             QUrl plain = t.server.url("/plain.tar.xz");
             plain.setScheme("http");
             t.server.route("/sonivet-2.1.tar.xz", LoopbackHttps::Route::redirect(302, plain.toString().toStdString()));
         }, notDownloaded},
        Refusal{"UntrustedCertificate", [](UpdateTest& t, const fs::path& a) {
             // The archive lies on a second server whose authority is not trusted.
             t.otherServer = std::make_unique<LoopbackHttps>();
             auto& other = t.otherServer;
             publishMembers(t, a, goodUpdate("2.1", 21));
             other->route("/sonivet-2.1.tar.xz", LoopbackHttps::Route::fromFile(a));
             const QJsonObject item{{"version", "2.1"}, {"build", 21},
                                    {"url", other->url("/sonivet-2.1.tar.xz").toString()},
                                    {"length", double(fs::file_size(a))}, {"installedSize", 10'000'000},
                                    {"signature", QString::fromStdString(t.sign(a))}};
             t.server.route("/feed.json", LoopbackHttps::Route::text(QJsonDocument(QJsonObject{{"schema", 1}, {"items", QJsonArray{item}}}).toJson().toStdString()));
         }, notDownloaded},
        Refusal{"AbsoluteMember", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([&](ArchiveBuilder& b) { b.file((t.canary() / "evil").string(), "x"); }));
         }, Updates::Texts::refusedFiles},
        Refusal{"DotDot", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([](ArchiveBuilder& b) { b.file("2.1/../../../canary/evil", "x"); }));
         }, Updates::Texts::refusedFiles},
        Refusal{"LinkOutAbsolute", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([&](ArchiveBuilder& b) { b.link("2.1/out", t.canary().string()); }));
         }, Updates::Texts::refusedFiles},
        Refusal{"LinkOutRelative", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([](ArchiveBuilder& b) { b.link("2.1/bin/out", "../../../../canary"); }));
         }, Updates::Texts::refusedFiles},
        Refusal{"LinkChainOut", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([](ArchiveBuilder& b) { b.link("2.1/here", ".").link("2.1/up", "here/.."); }));
         }, Updates::Texts::refusedFiles},
        Refusal{"FileThroughLink", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([](ArchiveBuilder& b) { b.link("2.1/data", "bin").file("2.1/data/extra", "x"); }));
         }, Updates::Texts::refusedFiles},
        Refusal{"HardLink", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([](ArchiveBuilder& b) { b.hardLink("2.1/bin/again", "2.1/bin/sonivet"); }));
         }, Updates::Texts::refusedFiles},
        Refusal{"Fifo", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([](ArchiveBuilder& b) { b.fifo("2.1/pipe"); }));
         }, Updates::Texts::refusedFiles},
        Refusal{"Setuid", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([](ArchiveBuilder& b) { b.file("2.1/bin/helper", "x", 04755); }));
         }, Updates::Texts::refusedFiles},
        Refusal{"OverInstalledSize", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, goodUpdate("2.1", 21), 100'000);
         }, Updates::Texts::refusedFiles},
        // A signed archive of a few hundred bytes must not make 40 GiB, nor
        // thousands of files within 240 kB.
        Refusal{"SparseHuge", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([](ArchiveBuilder& b) { b.sparse("2.1/hole", 40LL << 30, "data"); }),
                            spaceOfGoodUpdate);
         }, Updates::Texts::refusedFiles},
        Refusal{"ManyEmptyFiles", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, withMember([](ArchiveBuilder& b) {
                 for (int n = 0; n < 3000; ++n)
                     b.file("2.1/empty-" + std::to_string(n), "");
             }), spaceOfGoodUpdate);
         }, Updates::Texts::refusedFiles},
        Refusal{"OlderBuildInside", [](UpdateTest& t, const fs::path& a) {
             publishMembers(t, a, goodUpdate("2.1", 19));
         }, Updates::Texts::refusedFiles},
        Refusal{"NoProgram", [](UpdateTest& t, const fs::path& a) {
             ArchiveBuilder b;
             b.folder("2.1/").file("2.1/build-info.json", "{\"version\": \"2.1\", \"build\": 21}");
             publishMembers(t, a, b);
         }, Updates::Texts::refusedFiles},
        Refusal{"NoApplicationBesideTheCommand", [](UpdateTest& t, const fs::path& a) {
             ArchiveBuilder b;
             b.folder("2.1/")
                 .folder("2.1/bin/")
                 .file("2.1/bin/sonivet", "#!/bin/sh\n", 0755)
                 .file("2.1/build-info.json", "{\"version\": \"2.1\", \"build\": 21}");
             publishMembers(t, a, b);
         }, Updates::Texts::refusedFiles}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

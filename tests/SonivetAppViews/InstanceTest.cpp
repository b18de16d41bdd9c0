/*
 * Runs the real sonivet binary as a child process and checks how launches that share a runtime
 * folder find each other. The holder of the lock file listens on a socket beside it; a later
 * launch sends its documents there and exits with 0. In some tests host() makes the test process
 * the holder and collects each hand-off in received; in others two or more binaries meet. The
 * hosted server works on the test's own event loop, so waits must keep that loop running.
 */
#include "SonivetApp/Shell/InstanceLock.h"
#include "SonivetApp/Shell/InstanceServer.h"
#include "SonivetApp/instance/InstanceMessage.h"

#include "Platform/Desktop/PathText.h"

#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

using namespace SonivetApp;
using TestSupport::Child;
using Paths = std::vector<std::filesystem::path>;

namespace {

// The sonivet binary run beside the test as a user would launch it, in a
// runtime folder and a home of its own: either the test holds the instance
// lock and serves hand-offs with the real server, or binaries meet each other.
class InstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Replaces the mode instead of adding to it, leaving the runtime folder open to its owner
        // alone, as XDG_RUNTIME_DIR is meant to be.
        std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        // A user past the first-run welcome: that sheet, like any other,
        // holds hand-offs back until it closes.
        QSettings(Desktop::pathText(home / "config/Sonivet/Sonivet.conf"), QSettings::IniFormat)
            .setValue("welcomeSeen", 1);
    }

    // Starts the binary with the given arguments. Relative documents count from workingFolder, and
    // an empty homeFolder means the fixture's own home. The runtime folder is the same for every
    // child, so launches with different homes still meet at one lock and socket.
    std::unique_ptr<Child> sonivet(std::vector<std::string> arguments, const std::filesystem::path& workingFolder = {},
                                   const std::filesystem::path& homeFolder = {}) const
    {
        const std::string home = (homeFolder.empty() ? this->home.path() : homeFolder).string();
        arguments.insert(arguments.begin(), SONIVET_BIN);
        return std::make_unique<Child>(arguments,
                                       std::vector<std::string>{
                                           "XDG_RUNTIME_DIR=" + runtime.path().string(),
                                           "HOME=" + home,
                                           "XDG_CONFIG_HOME=" + home + "/config",
                                           "XDG_DATA_HOME=" + home + "/data",
                                           "QT_QPA_PLATFORM=offscreen",
                                           // Live plays the demo and reaches no real sound device.
                                           "PULSE_SERVER=unix:" + home + "/no-server",
                                       },
                                       workingFolder);
    }

    // Serves hand-offs in this process, as the running instance would.
    void host()
    {
        // The lock comes first, as for a real holder: listening is for the process that owns it.
        lock.emplace(runtime.path());
        ASSERT_TRUE(lock->holder());
        // Each hand-off adds one entry, even one without documents, so the entries count launches
        // as well as files.
        server = std::make_unique<InstanceServer>([this](const Paths& documents) { received.push_back(documents); });
        ASSERT_TRUE(server->listen(socket()));
    }

    // This name and the lock file's must match those the binary uses in its runtime folder, or the
    // two sides never meet. Inside the tests this member also hides the system call of the same
    // name.
    std::filesystem::path socket() const { return runtime / "sonivet-instance"; }
    std::filesystem::path lockFile() const { return runtime / "sonivet-instance.lock"; }

    // Runs the event loop (the hosted server serves meanwhile) until the child has ended.
    static bool ended(Child& child) { return QTest::qWaitFor([&] { return child.exitCode().has_value(); }, 30'000); }

    // Until the child holds the lock and listens.
    bool holds(Child& child) const
    {
        // The lock file starts with its holder's process id. Comparing it with the child's matters
        // after a killed holder, whose lock file and socket both stay behind: the files alone
        // would not prove that the new child took over. A missing or still empty file fails to
        // parse and is simply tried again.
        return QTest::qWaitFor(
            [&] {
                std::ifstream file(lockFile());
                pid_t pid = 0;
                return file >> pid && pid == child.pid() && std::filesystem::exists(socket());
            },
            30'000);
    }

    // Members are destroyed from the bottom up, so the server goes before the lock, and the lock
    // before the folder it lives in. Keep this order.
    TestSupport::TempDir runtime;
    TestSupport::TempDir home;
    TestSupport::TempDir folder;
    // Empty until a test takes the lock, so tests in which binaries meet each other leave it free
    // for them.
    std::optional<InstanceLock> lock;
    std::unique_ptr<InstanceServer> server;
    std::vector<Paths> received;
};

TEST_F(InstanceTest, ALaterLaunchHandsOverItsDocumentsAsBytes)
{
    host();
    std::filesystem::create_directories(folder / "in");
    // The byte E9 alone is not valid UTF-8, so a name that took a detour through decoded text
    // could come back changed.
    TestSupport::writeFile(folder / "caf\xe9.wav", "");
    // This file is never created, so the hand-off must carry the path without needing the file to
    // exist.
    const auto elsewhere = home / "m\xfasica.flac";

    auto launch = sonivet({"caf\xe9.wav", "in", elsewhere.string()}, folder.path());
    ASSERT_TRUE(ended(*launch));
    EXPECT_EQ(launch->exitCode(), 0) << launch->errors();
    auto bare = sonivet({});
    ASSERT_TRUE(ended(*bare));
    EXPECT_EQ(bare->exitCode(), 0) << bare->errors();
    // Qt's own options go through the application, which takes them out before it hands over.
    auto withOptions = sonivet({"-platform", "offscreen", "caf\xe9.wav"}, folder.path());
    ASSERT_TRUE(ended(*withOptions));
    EXPECT_EQ(withOptions->exitCode(), 0) << withOptions->errors();

    // One entry per launch, in launch order, because each launch has ended before the next one
    // starts.
    const std::vector<Paths> expected = {
        {folder / "caf\xe9.wav", folder / "in", elsewhere}, {}, {folder / "caf\xe9.wav"}};
    EXPECT_EQ(received, expected) << "made absolute against the launch's folder; none only brings the window forward";
}

TEST_F(InstanceTest, AnInstanceThatDoesNotAnswerEndsTheLaunchWithALine)
{
    lock.emplace(runtime.path());  // held, but nothing listens
    ASSERT_TRUE(lock->holder());
    // The launch can neither become the holder nor reach one, so it must give up with an error
    // instead of waiting on or opening a second window.
    auto launch = sonivet({"a.wav"});
    ASSERT_TRUE(ended(*launch));
    EXPECT_EQ(launch->exitCode(), 1);
    EXPECT_EQ(launch->errors(), "Sonivet is already running but does not answer.\n");
}

TEST_F(InstanceTest, BadPeersAreDroppedWhileOthersAreServed)
{
    host();
    // Four bytes, most significant first, the form in which numbers go over the socket.
    const auto number = [](std::uint32_t value) {
        char big[4];
        qToBigEndian(value, big);
        return QByteArray(big, 4);
    };
    QLocalSocket junk, huge, silent;
    for (QLocalSocket* peer : {&junk, &huge, &silent}) {
        peer->connectToServer(Desktop::pathText(socket()));
        ASSERT_TRUE(peer->waitForConnected(5'000));
    }
    // Started once all three peers are connected, so the silent peer's 5 s may already be running;
    // the check below therefore accepts 4.9 s.
    QElapsedTimer connected;
    connected.start();
    junk.write(number(12) + number(7) + "not a path");  // whole, of a version that does not exist
    // Queued by Qt and sent while the event loop runs, which happens in the waits below.
    huge.write(number(5 * 1024 * 1024) + QByteArray(5 * 1024 * 1024, 'x'));

    const auto document = folder / "a.wav";
    auto launch = sonivet({document.string()});
    ASSERT_TRUE(ended(*launch));
    EXPECT_EQ(launch->exitCode(), 0) << launch->errors();
    // Exactly one entry: the real launch was served, and neither bad message was taken for
    // documents.
    EXPECT_EQ(received, std::vector<Paths>{{document}});

    // Client and server share this thread, so the wait also gives the server the time to drop the
    // peer.
    const auto dropped = [](QLocalSocket& peer) {
        return QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 60'000);
    };
    EXPECT_TRUE(dropped(junk));
    EXPECT_TRUE(dropped(huge));
    EXPECT_TRUE(dropped(silent));
    EXPECT_GE(connected.elapsed(), 4'900) << "a silent peer has 5 s";
    EXPECT_TRUE(junk.readAll().isEmpty() && huge.readAll().isEmpty() && silent.readAll().isEmpty()) << "no answer";
}

TEST_F(InstanceTest, APeerOfAnotherUserIsDropped)
{
    // Changing to another user id in the child takes root's rights.
    if (getuid() != 0)
        GTEST_SKIP() << "only root can connect as another user";
    host();
    // A socket another user can reach, as a careless runtime folder would leave it.
    using std::filesystem::perm_options, std::filesystem::perms;
    // Reaching the socket takes search permission on the folder, and connecting takes write
    // permission on the socket. Both are granted so that the refusal has to come from the server,
    // not from the file system.
    std::filesystem::permissions(runtime.path(), perms::others_exec, perm_options::add);
    std::filesystem::permissions(socket(), perms::all, perm_options::replace);
    // Made before the fork: the child of a threaded process only makes system calls.
    const std::string message = InstanceMessage::encode({folder / "a.wav"});
    // Zeroed first, and the copy stops one byte short, so the path stays terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket().c_str(), sizeof address.sun_path - 1);

    const pid_t stranger = fork();
    // The child leaves through _exit, which skips the exit handlers and buffered output it
    // inherited from the test process.
    if (stranger == 0) {
        // The global qualifier is needed because the fixture's socket() hides the system call.
        const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The group changes before the user: once root's user id is gone, the group can no longer
        // be changed.
        const bool connected = setgid(65534) == 0 && setuid(65534) == 0 &&
                               connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (!connected)
            _exit(2);
        // The holder may drop the stranger before the message is all written.
        if (send(peer, message.data(), message.size(), MSG_NOSIGNAL) != ssize_t(message.size()))
            _exit(errno == EPIPE || errno == ECONNRESET ? 0 : 2);
        char answer;
        // Zero bytes means the server closed the connection and a negative result means it was
        // reset; either way no answer came.
        _exit(read(peer, &answer, 1) <= 0 ? 0 : 1);  // 0: closed without an answer
    }
    int status = -1;
    // Polls without blocking. A blocking waitpid would stop the event loop, and with it the server
    // whose reaction the child is waiting for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitpid(stranger, &status, WNOHANG) == stranger; }, 60'000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "2: could not send, 1: answered";
    EXPECT_TRUE(received.empty());
}

TEST_F(InstanceTest, AModalPanelHoldsTheDocumentsBackButNotTheLaunch)
{
    host();
    for (const auto modality : {Qt::ApplicationModal, Qt::WindowModal}) {
        SCOPED_TRACE(modality == Qt::WindowModal ? "a sheet" : "a modal panel");
        // Both rounds share one hosted server, so the first round's entries must go.
        received.clear();
        QWidget window;
        window.show();
        // Declared after the window so that it is destroyed first; the window would otherwise
        // delete a child that lives on the stack. The parent is also what a window-modal panel
        // blocks.
        QDialog panel(&window);
        panel.setWindowModality(modality);
        panel.show();
        auto first = sonivet({(folder / "a.wav").string()});
        ASSERT_TRUE(ended(*first));
        auto second = sonivet({(folder / "b.wav").string()});
        ASSERT_TRUE(ended(*second));
        // Both launches end while the panel is still open, so the answer to a launch does not wait
        // for its documents to be delivered.
        EXPECT_EQ(first->exitCode(), 0) << first->errors();
        EXPECT_EQ(second->exitCode(), 0) << second->errors();
        EXPECT_TRUE(received.empty()) << "added while the panel is open";
        panel.close();
        // The held documents arrive as two entries, not merged into one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 10'000));
        EXPECT_EQ(received[0], Paths{folder / "a.wav"}) << "in the order they came";
        EXPECT_EQ(received[1], Paths{folder / "b.wav"});
    }
}

TEST_F(InstanceTest, ANestedEventLoopHoldsTheDocumentsBackButNotTheLaunch)
{
    host();
    // Started before any loop runs; the hand-off is served only once the loops below turn.
    auto launch = sonivet({(folder / "a.wav").string()});
    // An alert's or a menu's own loop, inside the application's.
    QEventLoop application;
    // Fires inside the outer loop, so the alert's loop really is nested in it.
    QTimer::singleShot(0, [&] {
        QEventLoop alert;
        QTimer::singleShot(0, &alert, [&] {
            EXPECT_TRUE(ended(*launch));  // runs the nested loop meanwhile
            EXPECT_EQ(launch->exitCode(), 0) << launch->errors();
            EXPECT_TRUE(received.empty());
            alert.quit();
        });
        alert.exec();
        // Reached only after the alert's loop has ended. The documents may arrive any time from
        // then on, hence the wait after the outer loop.
        application.quit();
    });
    application.exec();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 10'000));
}

TEST_F(InstanceTest, AFirstRunsWelcomeDoesNotStopTheHandOff)
{
    // A home without the stored welcomeSeen, unlike the fixture's, so the first binary opens with
    // its welcome. The second uses the fixture's home and still finds it through the shared
    // runtime folder.
    TestSupport::TempDir newUser;
    auto first = sonivet({}, {}, newUser.path());
    ASSERT_TRUE(holds(*first)) << first->errors();
    auto second = sonivet({(folder / "a.wav").string()});
    ASSERT_TRUE(ended(*second));
    EXPECT_EQ(second->exitCode(), 0) << second->errors();
    // The first must also end on a quit signal with its welcome still open.
    first->signal(SIGTERM);
    ASSERT_TRUE(ended(*first));
}

TEST_F(InstanceTest, TheFirstBinaryServesTheSecondAndEndsTidily)
{
    auto first = sonivet({});
    ASSERT_TRUE(holds(*first)) << first->errors();
    auto second = sonivet({(folder / "a.wav").string()});
    ASSERT_TRUE(ended(*second));
    EXPECT_EQ(second->exitCode(), 0) << second->errors();
    // An exit code exists only once the child has ended.
    EXPECT_FALSE(first->exitCode()) << "the first runs on";

    // An orderly quit: exit code 0, and both lock file and socket removed, unlike after the
    // SIGKILL in the next test.
    first->signal(SIGTERM);
    ASSERT_TRUE(ended(*first));
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(lockFile()));
    EXPECT_FALSE(std::filesystem::exists(socket()));
}

TEST_F(InstanceTest, AKilledHolderIsTakenOverByTheNextLaunch)
{
    auto first = sonivet({});
    ASSERT_TRUE(holds(*first)) << first->errors();
    // SIGKILL cannot be caught, so the binary gets no chance to remove its files.
    first->signal(SIGKILL);
    ASSERT_TRUE(ended(*first));
    ASSERT_TRUE(std::filesystem::exists(lockFile()) && std::filesystem::exists(socket())) << "left behind";

    auto second = sonivet({});
    ASSERT_TRUE(holds(*second)) << second->errors();
    // A third launch shows that the second really answers on the socket and did not just find the
    // old one in place.
    auto third = sonivet({(folder / "a.wav").string()});
    ASSERT_TRUE(ended(*third));
    EXPECT_EQ(third->exitCode(), 0) << third->errors();
    EXPECT_FALSE(second->exitCode());
}

TEST_F(InstanceTest, TwoLaunchedAtOnceMakeOneHolder)
{
    std::unique_ptr<Child> launches[] = {sonivet({}), sonivet({})};
    // Either launch may win, so the test waits for the first to exit and takes that one as the
    // launch that handed over. The checks are for the presence of an exit code, so a code of 0
    // counts as ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launches[0]->exitCode() || launches[1]->exitCode(); }, 30'000));
    Child& handedOver = launches[0]->exitCode() ? *launches[0] : *launches[1];
    Child& holder = launches[0]->exitCode() ? *launches[1] : *launches[0];
    EXPECT_EQ(handedOver.exitCode(), 0) << handedOver.errors();
    EXPECT_TRUE(holds(holder));
    // Still running, so the two launches did not both give way to each other.
    EXPECT_FALSE(holder.exitCode());
}

TEST_F(InstanceTest, QuitSignalsLetLiveSaveItsSetup)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        // A new home for each signal, so a setup saved in an earlier round cannot satisfy the
        // check.
        const TestSupport::TempDir userHome;
        const auto settingsFile = userHome / "config/Sonivet/Sonivet.conf";
        {
            // The braces end this object's life before the binary starts, which writes the values
            // to the file the binary is about to read.
            QSettings stored(Desktop::pathText(settingsFile), QSettings::IniFormat);
            stored.setValue("mode", "live");
            stored.setValue("live.onboardingDone", true);
        }
        auto running = sonivet({}, {}, userHome.path());
        ASSERT_TRUE(holds(*running)) << running->errors();
        running->signal(number);
        ASSERT_TRUE(ended(*running));
        // The signal must lead to a normal exit with code 0; dying from the signal itself would
        // skip the saving checked next.
        EXPECT_EQ(running->exitCode(), 0);
        // Live saves its current setup only when it stops or the application quits.
        EXPECT_TRUE(QSettings(Desktop::pathText(settingsFile), QSettings::IniFormat).contains("live.currentSetup"));
    }
}

} // namespace

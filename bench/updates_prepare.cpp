// The updater on a 100 MB archive: verifying its signature against
// sha512sum of the same file (goal: within 2x), unpacking it against
// tar -xJf (goal: within 1.3x), and the longest the main thread goes without
// turning its event loop while a whole update downloads over loopback HTTPS,
// verifies and unpacks (goal: never over 20 ms). Each time is the best of three.
#include "Platform/Desktop/Settings.h"
#include "Platform/Updates/Signature.h"
#include "Platform/Updates/Unpack.h"
#include "Platform/Updates/Updater.h"
#include "tests/Updates/RecordingDriver.h"
#include "tests/support/Files.h"
#include "tests/support/LoopbackHttps.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSslCertificate>
#include <QThreadPool>
#include <QTimer>

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Keeps the smallest of three times, since caches and other load mostly add time. Whatever the
// callable does is counted, including its own opening of files, making of folders and removing of
// them.
double bestOfThree(const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// 2.1/ with bin/sonivet, build-info.json and 100 files of 1 MB of noise
// (which xz cannot shrink, so the archive is about 100 MB), packed by tar and xz.
fs::path makeArchive(const fs::path& folder)
{
    const fs::path version = folder / "tree" / "2.1";
    fs::create_directories(version / "bin");
    fs::create_directories(version / "data");
    TestSupport::writeFile(version / "bin" / "sonivet", "#!/bin/sh\n");
    fs::permissions(version / "bin" / "sonivet", fs::perms::owner_all);
    TestSupport::writeFile(version / "build-info.json", "{\"version\": \"2.1\", \"build\": 21}");
    // The fixed seed makes the same noise on every run of the benchmark, so the archive's contents
    // stay comparable between runs.
    std::mt19937_64 random(7);
    std::string block(1 << 20, '\0');
    for (int i = 0; i < 100; ++i) {
        // Fills eight bytes a step. The block's 1,048,576 bytes divide evenly into 131,072 words,
        // so the last copy ends exactly at the block's end; a size that is not a multiple of 8
        // would write past it.
        for (size_t j = 0; j < block.size(); j += 8) {
            const auto word = random();
            std::memcpy(&block[j], &word, 8);
        }
        TestSupport::writeFile(version / "data" / ("part" + std::to_string(i)), block);
    }
    const fs::path archive = folder / "sonivet-2.1.tar.xz";
    // Packing from inside the tree folder makes the entries begin with 2.1, the name later given
    // to unpack.
    TestSupport::run({"sh", "-c", "tar -C " + (folder / "tree").string() + " -cf - 2.1 | xz -0 -T3 > " + archive.string()});
    return archive;
}

} // namespace

int main(int argc, char** argv)
{
    TestSupport::TempDir home;
    // These are set before the application object exists, because Qt picks its platform plugin
    // while constructing it.
    qputenv("XDG_CONFIG_HOME", home.path().c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(home.path().string()));
    // A repeated initialisation returns 1, which is also fine; only a negative result means
    // failure.
    if (sodium_init() < 0)
        return 1;

    TestSupport::TempDir folder;
    const fs::path archive = makeArchive(folder.path());
    const auto length = qint64(fs::file_size(archive));
    unsigned char publicKey[32], secretKey[64], signature[64];
    crypto_sign_keypair(publicKey, secretKey);
    // The detached signature is made over one buffer, so the whole archive is held in memory here,
    // before any timing starts.
    const std::string bytes = TestSupport::fileBytes(archive);
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secretKey);
    const QByteArray key(reinterpret_cast<const char*>(publicKey), 32);
    const QByteArray signed_(reinterpret_cast<const char*>(signature), 64);
    std::printf("archive: %.1f MB\n", double(length) / 1e6);

    // Verifying.
    const double sha512 = bestOfThree([&] { TestSupport::run({"sha512sum", archive.string()}); });
    const double verify = bestOfThree([&] {
        // Opened anew for each of the three runs, so that each starts reading at the file's
        // beginning. A failed check is reported but the times are still printed.
        const int fd = open(archive.c_str(), O_RDONLY);
        if (!Updates::isSignedBy(fd, signed_, key))
            std::fprintf(stderr, "the signature did not verify\n");
        close(fd);
    });
    std::printf("verify: %.3f s, sha512sum: %.3f s, ratio %.2f (goal <= 2)\n", verify, sha512, verify / sha512);

    // Unpacking.
    int round = 0;
    // The counter is shared with the unpacking below, so the folders are tar0 to tar2, then ours3
    // to ours5, and each run starts in an empty one. Both sides also pay for creating and removing
    // their folder, which keeps the ratio even.
    const double tar = bestOfThree([&] {
        const fs::path into = folder / ("tar" + std::to_string(round++));
        fs::create_directories(into);
        TestSupport::run({"tar", "-xJf", archive.string(), "-C", into.string()});
        fs::remove_all(into);
    });
    const double unpack = bestOfThree([&] {
        const fs::path into = folder / ("ours" + std::to_string(round++));
        fs::create_directories(into);
        const int fd = open(archive.c_str(), O_RDONLY);
        // 200 shifted by 20 is 209,715,200, the same figure the feed below gives as installedSize.
        // The tree's noise takes 100 × 1,048,576 = 104,857,600 bytes, well under it.
        const auto outcome = Updates::unpack(fd, into, "2.1", qint64(200) << 20, {}, {});
        if (outcome.result != Updates::UnpackResult::unpacked)
            std::fprintf(stderr, "unpacking failed: %s\n", qPrintable(outcome.why));
        close(fd);
        fs::remove_all(into);
    });
    std::printf("unpack: %.3f s, tar -xJf: %.3f s, ratio %.2f (goal <= 1.3)\n", unpack, tar, unpack / tar);

    // A whole update while a 1 ms timer measures the main thread's longest gap.
    TestSupport::LoopbackHttps server;
    // Without the server only the last measurement is lost: the two ratios are already printed, so
    // this still exits with success.
    if (!server.running()) {
        std::printf("main thread: not measured (%s)\n", server.whyNot().c_str());
        return 0;
    }
    const fs::path install = folder / "app";
    fs::create_directories(install / "versions" / "2.0" / "bin");
    TestSupport::writeFile(install / "versions" / "2.0" / "bin" / "sonivet", "");
    // The link's target is relative to the install folder, so current leads to versions/2.0 inside
    // it, and applicationFile below reaches the empty program file through that link.
    fs::create_directory_symlink("versions/2.0", install / "current");
    server.route("/sonivet-2.1.tar.xz", TestSupport::LoopbackHttps::Route::fromFile(archive));
    // Length and signature come from the archive just made, and build 21 is above the running
    // build 20.
    server.route("/feed.json", TestSupport::LoopbackHttps::Route::text(
                                   "{\"schema\": 1, \"items\": [{\"version\": \"2.1\", \"build\": 21, \"url\": \""
                                   + server.url("/sonivet-2.1.tar.xz").toString().toStdString() + "\", \"length\": "
                                   + std::to_string(length) + ", \"installedSize\": 209715200, \"signature\": \""
                                   + signed_.toBase64().toStdString() + "\"}]}"));
    Desktop::Settings::store()->setValue("updates/feedURL", server.url("/feed.json").toString());

    Updates::Environment environment;
    environment.installFolder = install;
    environment.applicationFile = install / "current" / "bin" / "sonivet";
    environment.runningVersion = "2.0";
    environment.runningBuild = 20;
    environment.publicKey = key;
    environment.system = Updates::System::running();
    environment.extraCertificates = QSslCertificate::fromPath(QString::fromStdString(server.authority().string()));
    environment.now = [] { return QDateTime::currentDateTimeUtc(); };
    // Does nothing, so that no second program is started from the benchmark.
    environment.relaunch = [](const fs::path&) {};
    RecordingDriver driver;
    driver.readyReply = Updates::Reply::dismiss;
    Updates::Updater updater(driver, environment);
    updater.start();
    // Lets work that starting may have put on the global pool finish first, so it does not disturb
    // the gaps measured next.
    QThreadPool::globalInstance()->waitForDone();

    // The longest gaps between ticks of a 1 ms timer while `running` holds,
    // by the step the update had come to (the driver's latest request).
    std::map<std::string, double> gaps;
    // Each tick charges the time since the previous one to the driver's latest event, keeping the
    // largest per step: ticks at 2 ms and 5 ms give a gap of 3 ms. The first gap counts from the
    // clock's start, so the clock is started before the timer.
    const auto longestGap = [&](const std::function<bool()>& running) {
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            // The label is the event's text up to its first space; without a space, find returns
            // npos and substr keeps it whole. A new label starts at 0.
            auto& gap = gaps[driver.events.empty() ? "nothing (an idle loop)" : driver.events.back().substr(0, driver.events.back().find(' '))];
            gap = std::max(gap, double(now - last) / 1e6);
            last = now;
        });
        clock.start();
        tick.start(1);
        // Waiting for events avoids spinning, and the timer's ticks wake the loop often enough for
        // the condition to be asked again.
        while (running())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    QElapsedTimer whole;
    whole.start();
    // The check is started from the first call of the condition, when the timer already runs, so
    // time it blocks the main thread is measured too. The flag lives in the closure, hence
    // mutable. After 300,000 ms, five minutes, the loop gives up on an update that has not ended.
    longestGap([&, started = false]() mutable {
        if (!started)
            updater.checkForUpdates();
        started = true;
        return !driver.ended() && whole.elapsed() < 300'000;
    });
    const qint64 took = whole.elapsed();
    // Restarting sets the clock to zero for the idle loop, so the update's time has to be read
    // before this.
    whole.restart();
    std::printf("whole update: %.2f s, %s\n", double(took) / 1000,
                driver.count("readyToInstall") ? "ready to install" : "FAILED");
    // The same loop with nothing to do, for the machine's own scheduling noise.
    driver.events.clear();
    // Idles for twice the update's time: 10 s of updating gives 20 s here. With the events cleared
    // its gaps go under the idle label, which any tick before the update's first event shares.
    longestGap([&] { return whole.elapsed() < 2 * took; });
    std::printf("the main thread's longest gap (goal <= 20 ms while verifying and unpacking):\n");
    // The map is sorted by label, so the steps print alphabetically and not in the order they
    // happened.
    for (const auto& [step, gap] : gaps)
        std::printf("  after %s: %.1f ms\n", step.c_str(), gap);
    return 0;
}

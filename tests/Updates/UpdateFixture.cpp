/*
 * Builds the small world in which the update tests run: a fake installation of 2.0, private
 * settings, a fresh signing key and an environment that points the updater at the loopback server.
 * A test usually writes an archive, signs and publishes it, then launches an updater and runs a
 * cycle. The driver's event log ties these steps together, since runCycle watches it to learn that
 * a cycle is over.
 */
#include "UpdateFixture.h"

#include "Platform/Desktop/Settings.h"
#include "tests/support/Files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSslCertificate>
#include <QTest>

#include <sodium.h>
#include <sstream>

namespace fs = std::filesystem;
using TestSupport::LoopbackHttps;

void UpdateTest::SetUp()
{
    // Skipping in SetUp also keeps the test body from running; TearDown still runs and copes with
    // there being no updater.
    if (!server.running())
        GTEST_SKIP() << server.whyNot();
    // Redirects both formats away from the user's own settings. setPath affects only QSettings
    // objects made afterwards, so it comes before the first use of the store below.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settings.path().string()));
    // sodium_init returns 1 when the library is already initialized, as it is from the second test
    // in a process on, so anything but a negative result is fine.
    ASSERT_EQ(sodium_init() >= 0, true);
    crypto_sign_keypair(publicKey, secretKey);

    fs::create_directories(app() / "versions" / "2.0" / "bin");
    for (const char* name : {"sonivet", "sonivet-app"}) {
        TestSupport::writeFile(app() / "versions" / "2.0" / "bin" / name, "#!/bin/sh\necho Sonivet 2.0\n");
        fs::permissions(app() / "versions" / "2.0" / "bin" / name, fs::perms::owner_all);
    }
    TestSupport::writeFile(app() / "versions" / "2.0" / "build-info.json", "{\"version\": \"2.0\", \"build\": 20}");
    // The target is relative and resolves against the app folder, the same form the install script
    // leaves.
    fs::create_directory_symlink("versions/2.0", app() / "current");
    // Lies beside the installation, so comparing listings of it can show an update that wrote
    // outside its own folder.
    fs::create_directories(canary());
    TestSupport::writeFile(canary() / "keep", "canary");

    clock = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    environment.installFolder = app();
    // What runs once the sonivet command has become the application.
    environment.applicationFile = app() / "current" / "bin" / "sonivet-app";
    environment.runningVersion = "2.0";
    environment.runningBuild = 20;
    environment.publicKey = QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey);
    environment.downloadPage = QUrl("https://example.com/sonivet");
    environment.system = Updates::System::running();
    // The server's certificate comes from an authority made for the tests, which the system's
    // store doesn't hold.
    environment.extraCertificates = QSslCertificate::fromPath(QString::fromStdString(server.authority().string()));
    // Reads the member at each call, so a test can move time forward by assigning `clock`.
    environment.now = [this] { return clock; };
    // Notes the program and starts nothing, so the test process stays as it is.
    environment.relaunch = [this](const fs::path& program) { relaunched = program; };
    Desktop::Settings::store()->setValue("updates/feedURL", server.url("/feed.json").toString());
}

void UpdateTest::TearDown()
{
    // `clock` and `relaunched` are declared after `updater` and would be destroyed before it,
    // while the environment's callbacks still refer to them.
    updater.reset();
}

std::string UpdateTest::sign(const fs::path& archive, const unsigned char* key) const
{
    const std::string bytes = TestSupport::fileBytes(archive);
    unsigned char signature[crypto_sign_BYTES];
    // The length isn't asked for, as a detached Ed25519 signature always fills its 64 bytes.
    // Passing another key gives a well-formed signature that the environment's public key doesn't
    // match.
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         key ? key : secretKey);
    return QByteArray(reinterpret_cast<const char*>(signature), sizeof signature).toBase64().toStdString();
}

void UpdateTest::publish(const fs::path& archive, const std::string& version, long long build,
                         const std::string& signature, long long installedSize)
{
    const std::string path = "/sonivet-" + version + ".tar.xz";
    server.route(path, LoopbackHttps::Route::fromFile(archive));
    // JSON numbers are passed as doubles, which hold whole numbers exactly up to 2^53. The length
    // is measured from the archive, while the installed size is whatever the caller states.
    const QJsonObject item{{"version", QString::fromStdString(version)},
                           {"build", double(build)},
                           {"url", server.url(path).toString()},
                           {"length", double(fs::file_size(archive))},
                           {"installedSize", double(installedSize)},
                           {"signature", QString::fromStdString(signature)},
                           {"notes", "<p>Faster.</p>"}};
    feed = QJsonDocument(QJsonObject{{"schema", 1}, {"items", QJsonArray{item}}}).toJson().toStdString();
    server.route("/feed.json", LoopbackHttps::Route::text(feed));
}

Updates::Updater& UpdateTest::launch()
{
    // The new updater is built before the assignment destroys the old one. References returned by
    // earlier launches are dead after this.
    updater = std::make_unique<Updates::Updater>(driver, environment);
    return *updater;
}

bool UpdateTest::runCycle()
{
    const QDeadlineTimer deadline(20'000);
    // Counts the ends already logged, so an earlier cycle in the same test isn't taken for this
    // one. An end logged before this call doesn't count either.
    const auto ended = driver.count("endInstallation");
    while (driver.count("endInstallation") == ended && !deadline.hasExpired())
        QTest::qWait(5);
    return driver.count("endInstallation") > ended;
}

std::string UpdateTest::listing(const fs::path& folder)
{
    std::ostringstream out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        // Looks at the link itself, not its target, so `current` is listed as "current ->
        // versions/2.0". Files get their size and a hash, which is comparable only within one run
        // of the program; folders get their path alone.
        const auto status = it->symlink_status();
        out << fs::relative(it->path(), folder).string();
        if (fs::is_symlink(status))
            out << " -> " << fs::read_symlink(it->path()).string();
        else if (fs::is_regular_file(status))
            out << " " << TestSupport::fileBytes(it->path()).size() << " "
                << std::hash<std::string>{}(TestSupport::fileBytes(it->path()));
        out << "\n";
    }
    std::string text = out.str();
    // Directory order is not sorted: sort the lines.
    std::istringstream lines(text);
    std::vector<std::string> sorted;
    for (std::string line; std::getline(lines, line);)
        sorted.push_back(line);
    std::sort(sorted.begin(), sorted.end());
    std::string joined;
    for (const auto& line : sorted)
        joined += line + "\n";
    return joined;
}

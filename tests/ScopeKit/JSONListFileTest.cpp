#include "ScopeKit/CalibrationProfile.h"
#include "ScopeKit/JSONListFile.h"
#include "ScopeKit/ReferenceTrace.h"
#include "ScopeKit/ScopeSetup.h"

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <limits>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ScopeKit;
namespace fs = std::filesystem;
using TestSupport::fileBytes;
using TestSupport::folderNames;
using TestSupport::TempDir;
using TestSupport::writeFile;

namespace {

QDateTime wholeSecondsNow()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

ScopeSetup sampleSetup(const QString& name)
{
    ScopeSetup setup = ScopeSetup(name).sanitized();
    setup.saved = wholeSecondsNow();
    return setup;
}

ReferenceTrace sampleReference(std::size_t length)
{
    ReferenceTrace trace;
    trace.saved = wholeSecondsNow();
    std::vector<float> samples;
    for (std::size_t i = 0; i < length; ++i)
        samples.push_back(float(std::sin(double(i) * 0.01)));
    trace.samples = std::move(samples);
    return trace;
}

CalibrationProfile sampleProfile()
{
    return {"usb-1234", "Interface", {{2.5, 10}, {}, {std::nullopt, 100}}, wholeSecondsNow()};
}

// Loads a file holding `contents` that cannot be decoded as a list of Element
// and follows it through: set aside whole, reported once, then saved over cleanly.
template<typename Element>
void expectSetAside(const std::string& contents, const std::vector<Element>& good)
{
    SCOPED_TRACE(contents);
    TempDir dir;
    JSONListFile<Element> file{dir / "list.json"};
    writeFile(file.url, contents);

    const auto result = file.load();
    const auto* damaged = std::get_if<typename JSONListFile<Element>::damaged>(&result);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->movedTo, dir / "list.damaged.json");
    EXPECT_EQ(fileBytes(dir / "list.damaged.json"), contents);
    EXPECT_FALSE(fs::exists(file.url));

    EXPECT_TRUE(std::holds_alternative<typename JSONListFile<Element>::missing>(file.load()));

    file.save(good);
    const auto reloaded = file.load();
    const auto* loaded = std::get_if<typename JSONListFile<Element>::loaded>(&reloaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->elements, good);
    EXPECT_EQ(fileBytes(dir / "list.damaged.json"), contents);
}

std::string json(const QJsonArray& array)
{
    return QJsonDocument(array).toJson().toStdString();
}

template<typename Element>
std::vector<Element> loadedElements(JSONListFile<Element>& file)
{
    const auto result = file.load();
    const auto* loaded = std::get_if<typename JSONListFile<Element>::loaded>(&result);
    EXPECT_TRUE(loaded);
    return loaded ? loaded->elements : std::vector<Element>();
}

// Saves `count` times, each expected to fail, and returns the errors' texts: the
// first error is the one that tells, every later one is marked repeated.
template<typename Element>
std::vector<std::string> failedSaves(JSONListFile<Element>& file, const std::vector<Element>& list, int count)
{
    std::vector<std::string> errors;
    for (int i = 0; i < count; ++i) {
        try {
            file.save(list);
            ADD_FAILURE() << "save " << i << " worked";
        } catch (const ListFileError& error) {
            EXPECT_EQ(error.repeated(), i > 0) << "save " << i << ": " << error.what();
            errors.push_back(error.what());
        }
    }
    return errors;
}

const char* const undecodableInAnyList[] = {
    "",
    "{}",
    "not json",
    "[{}",
    "[{}] []",
    "[null]",
    "[[]]",
    "[1e400]",
    "[{\"name\": \"trunc",
    "\"[]\"",
};

} // namespace

TEST(JSONListFile, MissingEmptyAndLoaded)
{
    TempDir dir;
    JSONListFile<ScopeSetup> file{dir / "setups.json"};
    EXPECT_TRUE(std::holds_alternative<JSONListFile<ScopeSetup>::missing>(file.load()));

    writeFile(file.url, " [ ]\n");
    EXPECT_TRUE(loadedElements(file).empty());

    const std::vector<ScopeSetup> setups{sampleSetup("One"), sampleSetup("Two")};
    file.save(setups);
    EXPECT_EQ(loadedElements(file), setups);
    EXPECT_FALSE(fs::exists(dir / "setups.damaged.json"));
}

TEST(JSONListFile, EachListSetsAsideAFileItCannotDecode)
{
    const std::vector<ScopeSetup> setups{sampleSetup("Kept")};
    const std::vector<ReferenceTrace> references{sampleReference(5)};
    const std::vector<CalibrationProfile> profiles{sampleProfile()};
    for (const char* contents : undecodableInAnyList) {
        expectSetAside(contents, setups);
        expectSetAside(contents, references);
        expectSetAside(contents, profiles);
    }
    expectSetAside(R"([{"trigger": {"mode": "sometimes"}}])", setups);
    expectSetAside(R"([{"channels": [{"scale": "0.2"}]}])", setups);
    expectSetAside(R"([{"samples": [0, 1e39]}])", references);
    expectSetAside(R"([{"deviceName": "no id"}])", profiles);
    expectSetAside(R"([{"id": "x", "channels": [{"probe": "10"}]}])", profiles);
}

// An earlier set-aside file is never replaced: each damage takes the next free number.
TEST(JSONListFile, EachDamagedFileIsSetAsideUnderItsOwnName)
{
    TempDir dir;
    JSONListFile<CalibrationProfile> file{dir / "calibration.json"};
    // Something else already holds the first name.
    fs::create_directory(dir / "calibration.damaged.json");
    writeFile(dir / "calibration.damaged.json" / "keep", "x");
    for (const char* contents : {"first", "second", "third"}) {
        writeFile(file.url, contents);
        const auto result = file.load();
        ASSERT_TRUE(std::holds_alternative<JSONListFile<CalibrationProfile>::damaged>(result));
    }
    EXPECT_EQ(folderNames(dir / "calibration.damaged.json"), std::set<std::string>{"keep"});
    EXPECT_EQ(fileBytes(dir / "calibration.damaged-2.json"), "first");
    EXPECT_EQ(fileBytes(dir / "calibration.damaged-3.json"), "second");
    EXPECT_EQ(fileBytes(dir / "calibration.damaged-4.json"), "third");
    EXPECT_EQ(folderNames(dir.path()), (std::set<std::string>{"calibration.damaged.json", "calibration.damaged-2.json",
                                                              "calibration.damaged-3.json",
                                                              "calibration.damaged-4.json"}));
}

// One element that does not decode (as a newer version may write) costs only
// itself: the others load, the file is set aside once, and the list file then
// holds the others alone.
TEST(JSONListFile, ElementsThatDoNotDecodeAreLeftOutAndTheFileSetAsideOnce)
{
    auto setupJSON = [](const QString& name, const char* mode = "auto") {
        QJsonObject json = sampleSetup(name).toJSON();
        QJsonObject trigger = json["trigger"].toObject();
        trigger["mode"] = mode;
        json["trigger"] = trigger;
        return json;
    };
    QJsonArray tenSetups;
    for (int i = 0; i < 10; ++i)
        tenSetups.append(setupJSON(QString("Setup %1").arg(i), i == 6 ? "sometimes" : "auto"));
    QJsonArray mixed{setupJSON("A"), QJsonValue(), setupJSON("B"), setupJSON("C", "often"), QJsonArray()};

    struct Case {
        const char* what;
        QJsonArray array;
        std::vector<QString> earlier; // set-aside files already there
        std::vector<QString> kept;
        std::size_t leftOut;
        const char* movedTo;
    } cases[] = {
        {"one of ten", tenSetups, {},
         {"Setup 0", "Setup 1", "Setup 2", "Setup 3", "Setup 4", "Setup 5", "Setup 7", "Setup 8", "Setup 9"}, 1,
         "setups.damaged.json"},
        {"three of five", mixed, {}, {"A", "B"}, 3, "setups.damaged.json"},
        {"after two earlier damages", mixed, {"setups.damaged.json", "setups.damaged-2.json"}, {"A", "B"}, 3,
         "setups.damaged-3.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        JSONListFile<ScopeSetup> file{dir / "setups.json"};
        const std::string contents = QJsonDocument(c.array).toJson().toStdString();
        writeFile(file.url, contents);
        for (const QString& name : c.earlier)
            writeFile(dir / name.toStdString(), "earlier " + name.toStdString());

        const auto result = file.load();
        const auto* damaged = std::get_if<JSONListFile<ScopeSetup>::damaged>(&result);
        ASSERT_TRUE(damaged);
        EXPECT_EQ(damaged->movedTo, dir / c.movedTo);
        EXPECT_EQ(damaged->leftOut, c.leftOut);
        std::vector<QString> names;
        for (const ScopeSetup& setup : damaged->kept)
            names.push_back(setup.name);
        EXPECT_EQ(names, c.kept);
        EXPECT_EQ(fileBytes(dir / c.movedTo), contents);
        for (const QString& name : c.earlier)
            EXPECT_EQ(fileBytes(dir / name.toStdString()), "earlier " + name.toStdString());

        // Once: the list file now holds what was kept, and loads without a word.
        EXPECT_EQ(loadedElements(file), damaged->kept);
        EXPECT_EQ(folderNames(dir.path()).size(), c.earlier.size() + 2);
    }
}

TEST(JSONListFile, EveryListKeepsWhatDecodes)
{
    TempDir dir;
    const QJsonObject reference = sampleReference(4).toJSON();
    JSONListFile<ReferenceTrace> references{dir / "references.json"};
    writeFile(references.url, json({reference, QJsonObject{{"samples", "loud"}}, reference}));
    auto result = references.load();
    ASSERT_TRUE(std::holds_alternative<JSONListFile<ReferenceTrace>::damaged>(result));
    EXPECT_EQ(std::get<JSONListFile<ReferenceTrace>::damaged>(result).kept.size(), 2u);
    EXPECT_EQ(std::get<JSONListFile<ReferenceTrace>::damaged>(result).leftOut, 1u);

    const CalibrationProfile profile = sampleProfile();
    JSONListFile<CalibrationProfile> profiles{dir / "calibration.json"};
    writeFile(profiles.url, json({QJsonObject{{"deviceName", "no id"}}, profile.toJSON()}));
    auto other = profiles.load();
    ASSERT_TRUE(std::holds_alternative<JSONListFile<CalibrationProfile>::damaged>(other));
    EXPECT_EQ(std::get<JSONListFile<CalibrationProfile>::damaged>(other).kept, std::vector{profile});
    EXPECT_EQ(loadedElements(profiles), std::vector{profile});
}

TEST(JSONListFile, ADamagedFileThatCannotBeSetAsideIsNeverOverwritten)
{
    // Two ways the move can fail even for root: every set-aside name is taken,
    // or the names are too long for the file system.
    struct Case {
        const char* what;
        std::string name;
        bool fillNames;
        std::error_code reason;
    } cases[] = {
        {"every name taken", "setups", true, std::make_error_code(std::errc::file_exists)},
        {"names too long", std::string(245, 's'), false, std::make_error_code(std::errc::filename_too_long)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path url = dir / (c.name + ".json");
        if (c.fillNames)
            for (int n = 1; n <= ListFileStorage::maximumSetAside; ++n)
                writeFile(ListFileStorage::setAsideName(url, n), std::to_string(n));

        for (const std::string& contents :
             {std::string("[{\"name\": "), json({QJsonObject{{"name", "Kept"}}, QJsonValue()})}) {
            JSONListFile<ScopeSetup> file{url};
            writeFile(file.url, contents);
            const auto result = file.load();
            const auto* damaged = std::get_if<JSONListFile<ScopeSetup>::damaged>(&result);
            ASSERT_TRUE(damaged);
            EXPECT_EQ(damaged->movedTo, std::nullopt);
            EXPECT_EQ(fileBytes(file.url), contents);

            // Every save fails; the first says why, the later ones are marked as told.
            const std::vector<std::string> errors = failedSaves(file, {sampleSetup("New")}, 3);
            ASSERT_EQ(errors.size(), 3u);
            EXPECT_NE(errors[0].find(c.reason.message()), std::string::npos) << errors[0];
            EXPECT_EQ(errors[2], errors[0]);
            EXPECT_EQ(fileBytes(file.url), contents);
        }
        // The file that decodes in part gave what it could, and stays as it is.
        const auto partial = JSONListFile<ScopeSetup>{url}.load();
        ASSERT_TRUE(std::holds_alternative<JSONListFile<ScopeSetup>::damaged>(partial));
        EXPECT_EQ(std::get<JSONListFile<ScopeSetup>::damaged>(partial).kept.at(0).name, "Kept");
        EXPECT_EQ(std::get<JSONListFile<ScopeSetup>::damaged>(partial).leftOut, 1u);
        if (c.fillNames) {
            for (int n = 1; n <= ListFileStorage::maximumSetAside; ++n)
                ASSERT_EQ(fileBytes(ListFileStorage::setAsideName(url, n)), std::to_string(n));
        } else {
            EXPECT_EQ(folderNames(dir.path()).size(), 1u);
        }
    }

    // Once a name is free, saving sets the damaged file aside there and writes.
    TempDir dir;
    JSONListFile<ScopeSetup> file{dir / "setups.json"};
    writeFile(file.url, "[{\"name\": ");
    for (int n = 1; n <= ListFileStorage::maximumSetAside; ++n)
        fs::create_directory(ListFileStorage::setAsideName(file.url, n));
    file.load();
    EXPECT_EQ(failedSaves(file, {sampleSetup("New")}, 2).size(), 2u);
    fs::remove(dir / "setups.damaged-500.json");
    file.save({sampleSetup("New")});
    EXPECT_EQ(fileBytes(dir / "setups.damaged-500.json"), "[{\"name\": ");
    EXPECT_EQ(loadedElements(file).at(0).name, "New");

    // Blocked again after a save that worked: the reason is given again.
    writeFile(file.url, "[{\"name\": ");
    fs::remove(dir / "setups.damaged-500.json");
    fs::create_directory(dir / "setups.damaged-500.json");
    EXPECT_EQ(failedSaves(file, {sampleSetup("Newer")}, 1).size(), 1u);
}

TEST(JSONListFile, WhatIsNotAFileIsLeftWhereItIs)
{
    struct Case { const char* what; std::function<void(const fs::path&)> make; } cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); writeFile(p / "keep", "x"); }},
        {"empty folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"link to a folder", [](const fs::path& p) { fs::create_directory_symlink(p.parent_path(), p); }},
        {"link to nothing", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        JSONListFile<ReferenceTrace> file{dir / "references.json"};
        c.make(file.url);
        // What is there, down to a folder's contents; a link is not followed.
        auto contents = [&] {
            const auto type = fs::symlink_status(file.url).type();
            return std::pair(type, type == fs::file_type::directory ? folderNames(file.url)
                                                                    : std::set<std::string>());
        };
        const auto before = contents();

        const auto result = file.load();
        const auto* damaged = std::get_if<JSONListFile<ReferenceTrace>::damaged>(&result);
        ASSERT_TRUE(damaged);
        EXPECT_EQ(damaged->movedTo, std::nullopt);
        EXPECT_EQ(failedSaves(file, {sampleReference(3)}, 2).size(), 2u);

        EXPECT_EQ(contents(), before);
        EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"references.json"});
    }
}

// Save trusts what load and the last save found only while nothing else has
// written the file: a damaged file written since, in place or by replacing, is set aside.
TEST(JSONListFile, AFileDamagedByAnotherWriterAfterLoadIsSetAsideOnSave)
{
    TempDir dir;
    JSONListFile<ScopeSetup> file{dir / "setups.json"};
    file.save({sampleSetup("Old")});
    EXPECT_EQ(loadedElements(file).at(0).name, "Old");

    writeFile(file.url, "[{\"name\": "); // in place
    file.save({sampleSetup("New")});
    EXPECT_EQ(fileBytes(dir / "setups.damaged.json"), "[{\"name\": ");

    writeFile(dir / "other.json", "[1]");
    fs::rename(dir / "other.json", file.url); // replaced
    file.save({sampleSetup("Newer")});
    EXPECT_EQ(fileBytes(dir / "setups.damaged-2.json"), "[1]");
    EXPECT_EQ(loadedElements(file).at(0).name, "Newer");

    // A newer version's list, of which this one reads only a part, is set aside whole.
    const std::string newer =
        json({sampleSetup("Newest").toJSON(), QJsonObject{{"trigger", QJsonObject{{"mode", "x"}}}}});
    writeFile(file.url, newer);
    file.save({sampleSetup("Ours")});
    EXPECT_EQ(fileBytes(dir / "setups.damaged-3.json"), newer);
    EXPECT_EQ(fileBytes(dir / "setups.damaged.json"), "[{\"name\": ");
    EXPECT_EQ(loadedElements(file).at(0).name, "Ours");
}

TEST(JSONListFile, SavesPrettyPrintedWithSortedKeysAndISODatesIntoANewFolder)
{
    TempDir dir;
    JSONListFile<CalibrationProfile> file{dir / "Sonivet" / "Live" / "calibration.json"};
    CalibrationProfile profile{"demo", "Demo", {{2, 1}, {}}, QDateTime(QDate(2025, 1, 31), QTime(9, 30, 0, 999), Qt::UTC)};
    file.save({profile});
    EXPECT_EQ(fileBytes(file.url), R"([
    {
        "channels": [
            {
                "probe": 1,
                "voltsAtFullScale": 2
            },
            {
                "probe": 1
            }
        ],
        "deviceName": "Demo",
        "id": "demo",
        "updated": "2025-01-31T09:30:00Z"
    }
]
)");
    file.save({});
    EXPECT_EQ(fileBytes(file.url), "[\n]\n");
}

TEST(JSONListFile, AFailedSaveLeavesTheOldFileWhole)
{
    TempDir dir;
    JSONListFile<ReferenceTrace> file{dir / "references.json"};
    const std::vector<ReferenceTrace> old{sampleReference(3)};
    file.save(old);
    const std::string before = fileBytes(file.url);

    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        ReferenceTrace trace = sampleReference(3);
        trace.sampleRate = bad;
        EXPECT_THROW(file.save({trace}), ListFileError);
        EXPECT_EQ(fileBytes(file.url), before);
    }

    // A file where the folder should be.
    writeFile(dir / "plain", "");
    EXPECT_THROW((JSONListFile<ReferenceTrace>{dir / "plain" / "references.json"}.save(old)), ListFileError);
    EXPECT_EQ(loadedElements(file), old);
}

// A process killed at any moment of a save leaves the old list or the new one, whole.
TEST(JSONListFile, AnInterruptedSaveLeavesTheOldFileWhole)
{
    TempDir dir;
    JSONListFile<ReferenceTrace> file{dir / "references.json"};
    const std::vector<ReferenceTrace> first{sampleReference(20000)};
    const std::vector<ReferenceTrace> second{sampleReference(30000), sampleReference(10)};
    file.save(first);

    for (int delayMs : {3, 11, 29, 53, 97, 151, 211, 307}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                for (int i = 0;; ++i)
                    file.save(i % 2 == 0 ? second : first);
            } catch (...) {
                _exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::vector<ReferenceTrace> found = loadedElements(file);
        EXPECT_TRUE(found == first || found == second) << "after " << delayMs << " ms";
    }
}

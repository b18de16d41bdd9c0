#include "ScopeKit/CalibrationProfile.h"
#include "ScopeKit/JSONListFile.h"
#include "ScopeKit/ReferenceTrace.h"
#include "ScopeKit/ScopeSetup.h"

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <QJsonDocument>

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
    for (std::size_t i = 0; i < length; ++i)
        trace.samples.push_back(float(std::sin(double(i) * 0.01)));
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
    expectSetAside(R"([{}, {"trigger": {"mode": "sometimes"}}])", setups);
    expectSetAside(R"([{"channels": [{"scale": "0.2"}]}])", setups);
    expectSetAside(R"([{"samples": [0, 1e39]}])", references);
    expectSetAside(R"([{"deviceName": "no id"}])", profiles);
    expectSetAside(R"([{"id": "x", "channels": [{"probe": "10"}]}])", profiles);
}

TEST(JSONListFile, ASecondDamagedFileReplacesTheFirst)
{
    TempDir dir;
    JSONListFile<CalibrationProfile> file{dir / "calibration.json"};
    writeFile(file.url, "first");
    file.load();
    writeFile(file.url, "second");
    const auto result = file.load();
    ASSERT_TRUE(std::holds_alternative<JSONListFile<CalibrationProfile>::damaged>(result));
    EXPECT_EQ(fileBytes(dir / "calibration.damaged.json"), "second");
}

TEST(JSONListFile, ADamagedFileThatCannotBeSetAsideIsNeverOverwritten)
{
    TempDir dir;
    JSONListFile<ScopeSetup> file{dir / "setups.json"};
    writeFile(file.url, "[{\"name\": ");
    // A folder with something in it stands where the damaged file would go.
    fs::create_directory(dir / "setups.damaged.json");
    writeFile(dir / "setups.damaged.json" / "keep", "x");

    const auto result = file.load();
    const auto* damaged = std::get_if<JSONListFile<ScopeSetup>::damaged>(&result);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->movedTo, std::nullopt);
    EXPECT_EQ(fileBytes(file.url), "[{\"name\": ");

    // Every save fails; the first says why, the later ones are marked as told.
    const std::vector<std::string> errors = failedSaves(file, {sampleSetup("New")}, 3);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find(std::error_code(EISDIR, std::generic_category()).message()), std::string::npos)
        << errors[0];
    EXPECT_EQ(errors[2], errors[0]);
    EXPECT_EQ(fileBytes(file.url), "[{\"name\": ");

    // Once the way is clear, saving sets the damaged file aside and writes.
    fs::remove_all(dir / "setups.damaged.json");
    file.save({sampleSetup("New")});
    EXPECT_EQ(fileBytes(dir / "setups.damaged.json"), "[{\"name\": ");
    EXPECT_EQ(loadedElements(file).at(0).name, "New");

    // Blocked again after a save that worked: the reason is given again.
    writeFile(file.url, "[{\"name\": ");
    fs::remove(dir / "setups.damaged.json");
    fs::create_directory(dir / "setups.damaged.json");
    writeFile(dir / "setups.damaged.json" / "keep", "x");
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
    EXPECT_EQ(fileBytes(dir / "setups.damaged.json"), "[1]");
    EXPECT_EQ(loadedElements(file).at(0).name, "Newer");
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

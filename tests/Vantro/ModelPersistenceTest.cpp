/*
 * Checks what AppModel reads from and writes to the stored settings and the list files in the live
 * folder, and what it makes of bad content there. The usual path is to write settings or files
 * first, build a model with persistence on (the constructor's true), then look at its state, its
 * notice and the files left behind. With persistence off the model must keep its defaults and
 * leave both places as they were. The delayed save of the setup is timed against clocks the test
 * keeps itself. The last test leaves storage aside and looks at which spectrum changes restart
 * averaging.
 */
#include "tests/Vantro/ModelFixture.h"

#include "tests/support/Files.h"
#include "Vantro/Model/LiveDefaults.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QVariant>

#include <array>
#include <cmath>
#include <functional>

using namespace ScopeKit;
using TestSupport::fileBytes;
using TestSupport::folderNames;
using Vantro::AppModel;

namespace {

// The tests both write files with this text and compare files against it, so one formatter has to
// serve both sides for the bytes to match.
std::string json(const QJsonArray& array)
{
    return QJsonDocument(array).toJson().toStdString();
}

// A file of these bytes, its folder made first.
void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    TestSupport::writeFile(file, bytes);
}

// A list file is a JSON array even with a single entry, hence the braces around the one setup.
std::string setupsFile(const QString& name)
{
    return json({ScopeSetup(name).toJSON()});
}

} // namespace

TEST_F(LiveModelTest, WithoutPersistenceNothingIsReadOrWritten)
{
    {
        // Each value differs from the default expected below: true against false, (2, 3) against
        // (0, 1), a device against the demo, "Stored" against "Current". Reading any of them would
        // therefore fail a check.
        auto defaults = stored();
        defaults->setValue("live.allowFullLevel", true);
        defaults->setValue("live.inputChannels", QVariantList{2, 3});
        defaults->setValue("live.source", "some-device");
        defaults->setValue("live.currentSetup", QJsonDocument(ScopeSetup("Stored").toJSON(
                                                                  JSONFields::DateCoding::secondsSince2001))
                                                    .toJson(QJsonDocument::Compact));
    }
    const std::string saved = setupsFile("Saved");
    writeFile(liveFolder() / "setups.json", saved);
    // What this process's QSettings hold, written to the file or not yet.
    auto values = [this] {
        // A map compares keys and values in one step, so an added, removed or changed key shows up
        // alike.
        const auto defaults = stored();
        QVariantMap map;
        for (const QString& key : defaults->allKeys())
            map.insert(key, defaults->value(key));
        return map;
    };
    // Three snapshots, as a write could show in one place only: the values in memory, the bytes of
    // the settings file, or the names in the live folder.
    const QVariantMap valuesBefore = values();
    const std::string settingsBefore = fileBytes(stored()->fileName().toStdString());
    const auto filesBefore = folderNames(liveFolder());

    AppModel model(false);
    EXPECT_EQ(model.setup().name, "Current");
    EXPECT_FALSE(model.allowFullLevel());
    EXPECT_EQ(model.inputChannels(), AppModel::Pair(0, 1));
    EXPECT_EQ(model.source(), Vantro::InputSource::demo());
    EXPECT_TRUE(model.setups().empty());

    ScopeSetup setup = model.setup();
    setup.timebase.secondsPerDivision = 0.002;
    model.setSetup(setup);
    // False is already the model's value, but true is what is stored, so a write made here would
    // change the snapshot.
    model.setAllowFullLevel(false);
    model.setGeneratorWarningAccepted(true);
    model.setOnboardingDone(true);
    // Both ways to save are tried, the delayed one and the direct one.
    model.scheduleSave();
    model.saveCurrentSetup();
    // Longer than the 0.6 s a delayed save takes, so one that was wrongly scheduled would have
    // landed before the comparisons.
    wait(700);
    EXPECT_EQ(values(), valuesBefore);
    EXPECT_EQ(fileBytes(stored()->fileName().toStdString()), settingsBefore);
    EXPECT_EQ(folderNames(liveFolder()), filesBefore);
    EXPECT_EQ(fileBytes(liveFolder() / "setups.json"), saved);
}

namespace {

// One stored value under one key, and what the model makes of it.
struct StoredValue {
    // Becomes the first part of the test's name, so it keeps to letters and digits.
    const char* what;
    const char* key;
    QVariant value;
    std::function<void(const AppModel&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredValue. Failures then print the row's name, not the raw bytes of the struct.
void PrintTo(const StoredValue& row, std::ostream* out)
{
    *out << row.what;
}

std::function<void(const AppModel&)> allowsFullLevel(bool expected)
{
    // The expected value is captured by copy, because the returned function is called long after
    // this one has ended.
    return [expected](const AppModel& m) { EXPECT_EQ(m.allowFullLevel(), expected); };
}

std::function<void(const AppModel&)> inputChannels(int first, int second)
{
    return [=](const AppModel& m) { EXPECT_EQ(m.inputChannels(), AppModel::Pair(first, second)); };
}

// Each value as a model finds it when it was written in this process, and when
// the application starts anew and reads it from the file, where QSettings
// gives numbers and Booleans back as texts.
class StoredValueTest : public LiveModelTest, public testing::WithParamInterface<std::tuple<StoredValue, bool>> {
protected:
    // Puts one value where the model will look for it. Set directly, it keeps its type within this
    // process; through the file it has to be parsed from text, as after a fresh start.
    void store(const char* key, const QVariant& value, bool throughFile)
    {
        if (!throughFile) {
            stored()->setValue(key, value);
            return;
        }
        const std::filesystem::path written = settings.path() / "written.ini";
        // The temporary QSettings is destroyed at the end of this statement, which writes the file
        // out; the next line can then read its bytes.
        QSettings(QString::fromStdString(written.string()), QSettings::IniFormat).setValue(key, value);
        // The bytes are copied in, not set through stored(), so that the typed value never enters
        // this process's settings for that file.
        writeFile(stored()->fileName().toStdString(), fileBytes(written));
    }
};

} // namespace

TEST_P(StoredValueTest, IsReadStrictly)
{
    const auto& [row, throughFile] = GetParam();
    // Has to come before the model is built, because the check runs right after construction with
    // no reload between.
    store(row.key, row.value, throughFile);
    const AppModel model(true);
    row.check(model);
}

// Fifteen rows, each run both ways, make 30 tests. Only true and the text "true" turn a flag on;
// "1", "yes" and "maybe" leave it off. A channel pair needs exactly two whole numbers, as numbers
// or as texts: "2", "3" gives (2, 3), while 1.5, 2 falls back to (0, 1). A setup that does not
// parse, or has a number for its name, gives way to "Current".
INSTANTIATE_TEST_SUITE_P(
    LiveModel, StoredValueTest,
    testing::Combine(testing::Values(
        StoredValue{"flagMaybe", "live.allowFullLevel", "maybe", allowsFullLevel(false)},
        StoredValue{"flagOneText", "live.allowFullLevel", "1", allowsFullLevel(false)},
        StoredValue{"flagYes", "live.allowFullLevel", "yes", allowsFullLevel(false)},
        StoredValue{"flagTrue", "live.allowFullLevel", true, allowsFullLevel(true)},
        StoredValue{"flagTrueText", "live.allowFullLevel", "true", allowsFullLevel(true)},
        StoredValue{"warningMaybe", "live.generatorWarningAccepted", "maybe",
                    [](const AppModel& m) { EXPECT_FALSE(m.generatorWarningAccepted()); }},
        StoredValue{"onboardingMaybe", "live.onboardingDone", "maybe",
                    [](const AppModel& m) { EXPECT_FALSE(m.onboardingDone()); }},
        StoredValue{"pairOfOne", "live.inputChannels", QVariantList{2}, inputChannels(0, 1)},
        StoredValue{"pairOfThree", "live.inputChannels", QVariantList{0, 1, 2}, inputChannels(0, 1)},
        StoredValue{"pairOfLetters", "live.inputChannels", QStringList{"a", "b"}, inputChannels(0, 1)},
        StoredValue{"pairWithAFraction", "live.inputChannels", QVariantList{1.5, 2}, inputChannels(0, 1)},
        StoredValue{"pairOfTexts", "live.inputChannels", QStringList{"2", "3"}, inputChannels(2, 3)},
        StoredValue{"pairOfNumbers", "live.inputChannels", QVariantList{2, 3}, inputChannels(2, 3)},
        StoredValue{"setupGarbage", "live.currentSetup", QByteArray("{not json"),
                    [](const AppModel& m) { EXPECT_EQ(m.setup().name, "Current"); }},
        StoredValue{"setupOfWrongTypes", "live.currentSetup", QByteArray(R"({"name": 5})"),
                    [](const AppModel& m) { EXPECT_EQ(m.setup().name, "Current"); }}),
                     testing::Bool()),
    [](const auto& info) {
        // Gives names such as flagYes_file and flagYes_written; without the suffix the two runs of
        // a row would share one name.
        return std::string(std::get<0>(info.param).what) + (std::get<1>(info.param) ? "_file" : "_written");
    });


TEST_F(LiveModelTest, TheChannelPairGoesThroughARealIniFile)
{
    const std::filesystem::path written = settings.path() / "written.ini";
    QSettings(QString::fromStdString(written.string()), QSettings::IniFormat)
        .setValue("live.inputChannels", QVariantList{2, 3});
    // Pins the text QSettings writes for a list, so the read below is known to start from "2, 3"
    // and not from some other encoding. The file is printed if that differs.
    ASSERT_NE(fileBytes(written).find("live.inputChannels=2, 3"), std::string::npos) << fileBytes(written);
    writeFile(stored()->fileName().toStdString(), fileBytes(written));
    EXPECT_EQ(AppModel(true).inputChannels(), AppModel::Pair(2, 3));
}

TEST_F(LiveModelTest, DamagedListsAreSetAsideWithOneNotice)
{
    writeFile(liveFolder() / "setups.json", "{not a list");
    // Valid JSON, but its one entry is no object. With nothing readable in it, the notice treats
    // the list as damaged as a whole and counts no entries.
    writeFile(liveFolder() / "references.json", "[42]");
    // An id alone is enough for a profile to load, so this list is the sound one of the three.
    writeFile(liveFolder() / "calibration.json", json({QJsonObject{{"id", "demo"}}}));

    const AppModel model(true);
    settle(model);
    // Both losses are joined into a single notice, setups before references.
    EXPECT_EQ(model.notice(), "Your saved setups file couldn’t be read, so it was set aside as setups.damaged.json. "
                              "Your references file couldn’t be read, so it was set aside as references.damaged.json.");
    EXPECT_TRUE(model.setups().empty());
    EXPECT_TRUE(model.references().empty());
    EXPECT_EQ(model.profiles().size(), 1u) << "the other list still loads";
    // The copies keep the damaged bytes unchanged, so nothing the user had is lost.
    EXPECT_EQ(fileBytes(liveFolder() / "setups.damaged.json"), "{not a list");
    EXPECT_EQ(fileBytes(liveFolder() / "references.damaged.json"), "[42]");
}

// Entries a newer version wrote, which this one cannot read, cost only
// themselves: the notice counts them and names the copy set aside, which
// never replaces an earlier one; the next launch finds the rest in place.
TEST_F(LiveModelTest, ListEntriesThatCannotBeReadAreLeftOutAndCounted)
{
    // Builds a setup that is sound but for the trigger mode, so the mode alone decides whether the
    // entry can be read.
    auto setup = [](int i, const char* mode) {
        QJsonObject json = ScopeSetup(QString("Setup %1").arg(i)).toJSON();
        QJsonObject trigger = json["trigger"].toObject();
        trigger["mode"] = mode;
        // toObject() returned a copy, so the changed trigger has to be put back or the mode would
        // never reach the entry.
        json["trigger"] = trigger;
        return json;
    };
    struct Case {
        const char* what;
        int unreadable; // of ten setups
        // Whether a copy from earlier damage is already there, which makes the new one take the
        // next free name.
        bool earlierCopy;
        const char* notice;
    } cases[] = {
        {"one", 1, false,
         "Your saved setups file couldn’t be read in full, so 1 of its 10 entries was left out and the file was set "
         "aside as setups.damaged.json."},
        {"three", 3, false,
         "Your saved setups file couldn’t be read in full, so 3 of its 10 entries were left out and the file was set "
         "aside as setups.damaged.json."},
        {"after an earlier damage", 1, true,
         "Your saved setups file couldn’t be read in full, so 1 of its 10 entries was left out and the file was set "
         "aside as setups.damaged-2.json."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the copy from the case before would still be there, and the second case
        // would get setups.damaged-2.json instead of the name it expects.
        std::filesystem::remove_all(liveFolder());
        QJsonArray setups;
        // The unreadable entries come first: with three of them, Setup 0 to Setup 2 are left out
        // and Setup 3 leads the seven that remain.
        for (int i = 0; i < 10; ++i)
            setups.append(setup(i, i < c.unreadable ? "whenReady" : "normal"));
        writeFile(liveFolder() / "setups.json", json(setups));
        if (c.earlierCopy)
            writeFile(liveFolder() / "setups.damaged.json", "earlier");
        {
            // The block ends this model's life before the second one below is built, as between
            // two launches.
            const AppModel model(true);
            EXPECT_EQ(model.notice(), c.notice);
            ASSERT_EQ(model.setups().size(), std::size_t(10 - c.unreadable));
            EXPECT_EQ(model.setups().front().name, QString("Setup %1").arg(c.unreadable));
        }
        // The copy holds all ten entries, the readable ones too, byte for byte as they were
        // written.
        EXPECT_EQ(fileBytes(liveFolder() / (c.earlierCopy ? "setups.damaged-2.json" : "setups.damaged.json")),
                  json(setups));
        if (c.earlierCopy) {
            EXPECT_EQ(fileBytes(liveFolder() / "setups.damaged.json"), "earlier");
        }

        const AppModel again(true);
        // No notice this time means setups.json itself now holds just the readable entries; had it
        // been left as it was, the same entries would be counted again.
        EXPECT_FALSE(again.notice());
        EXPECT_EQ(again.setups().size(), std::size_t(10 - c.unreadable));
    }
}

TEST_F(LiveModelTest, ADamagedListThatCannotBeMovedIsNamedAlone)
{
    // A folder under the file's name can't be read as a list. The notice then names the list alone
    // and claims no copy set aside.
    std::filesystem::create_directories(liveFolder() / "calibration.json");
    const AppModel model(true);
    EXPECT_EQ(model.notice(), "Your calibrations file couldn’t be read.");
}

TEST_F(LiveModelTest, OfTwoProfilesWithOneIdTheFirstStays)
{
    CalibrationProfile first, second, other;
    first.id = second.id = "device-1";
    first.deviceName = "First";
    second.deviceName = "Second";
    other.id = "demo";
    // All three share nearly the same time, so what is tested is the order in the file and not
    // which profile is newer.
    first.updated = second.updated = other.updated = QDateTime::currentDateTimeUtc();
    writeFile(liveFolder() / "calibration.json", json({first.toJSON(), second.toJSON(), other.toJSON()}));

    const AppModel model(true);
    // Three entries give two profiles, one for each id.
    ASSERT_EQ(model.profiles().size(), 2u);
    EXPECT_EQ(model.profiles().at("device-1").deviceName, "First");
    // Dropping a duplicate does not count as damage.
    EXPECT_FALSE(model.notice());
}

// Each write has to restart the delay, so ten writes in quick succession end in one save that
// holds the last of them.
TEST_F(LiveModelTest, TenSetupWritesAreSavedOnce0_6sAfterTheLast)
{
    AppModel model(true);
    ScopeSetup setup = model.setup();
    // Write i sets i × 0.1 ms a division; each clock starts before its write.
    std::array<QElapsedTimer, 11> sinceWrite;
    // Turns a saved setup back into the number of its write: 0.3 ms over 0.1 ms gives 3. Rounding
    // matters, as the division may come out just below the whole number and a plain cast would
    // then give 2.
    const auto writeOf = [](const ScopeSetup& saved) { return int(std::lround(saved.timebase.secondsPerDivision / 0.0001)); };
    // Saved early when the setup stored is younger than 0.5 s: its save waits
    // 0.6 s after the write (a coarse timer may come 5 % early), and a busy
    // machine only makes it later.
    auto savedEarly = [&] {
        const auto saved = Vantro::LiveDefaults::currentSetup(*stored());
        // 0.6 s less 5 % is 0.57 s, so a limit of 0.5 s leaves some room. Measuring from the write
        // that was actually saved keeps the check valid however slow the loop runs.
        return saved && sinceWrite.at(std::size_t(writeOf(*saved))).elapsed() < 500;
    };
    // Starts at 1 so that the index matches the multiple; element 0 of the clocks stays unused.
    for (int i = 1; i <= 10; ++i) {
        setup.timebase.secondsPerDivision = 0.0001 * i;
        sinceWrite.at(std::size_t(i)).start();
        model.setSetup(setup);
        // Well under the 0.6 s delay, so the next write normally comes while the save of this one
        // is still pending.
        wait(45);
        ASSERT_FALSE(savedEarly()) << "after write " << i;
    }
    // Looked at on every turn of the event loop until the save comes.
    bool early = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Comes before the look at the key, so the very turn in which the save appears is
            // judged as well.
            early |= savedEarly();
            return stored()->contains("live.currentSetup");
        },
        30'000));
    EXPECT_FALSE(early) << "after the last write";
    const auto saved = Vantro::LiveDefaults::currentSetup(*stored());
    ASSERT_TRUE(saved);
    // Write 10 sets 10 × 0.1 ms = 1 ms. The comparison is exact, so the number has to survive the
    // way through JSON.
    EXPECT_EQ(saved->timebase.secondsPerDivision, 0.001);

    // Saved once: nothing writes the key again.
    stored()->remove("live.currentSetup");
    // With the key removed, a second save within the delay would put it back.
    wait(700);
    EXPECT_FALSE(stored()->contains("live.currentSetup"));
}

TEST_F(LiveModelTest, OnlyAveragingChangesRestartTheAveragers)
{
    struct Row {
        const char* what;
        std::function<void(SpectrumSettings&)> change;
        bool restarts;
    };
    const Row rows[] = {
        {"floor", [](SpectrumSettings& s) { s.floorDB = -100; }, false},
        {"window", [](SpectrumSettings& s) { s.window = WindowFunction::flatTop; }, false},
        {"averages", [](SpectrumSettings& s) { s.averages = 4; }, true},
        {"peak hold", [](SpectrumSettings& s) { s.peakHold = true; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new model for each row, so that no change carries over to the next.
        AppModel model(false);
        Vantro::ScopeEngine& engine = model.engine();
        auto ring = std::make_shared<SampleRing>(2, 1 << 16);
        const std::vector<float> block(8192, 0.25f);
        for (int c = 0; c < 2; ++c)
            ring->write(c, block.data(), std::int64_t(block.size()), 0);
        // Both channels are written before the single advance over their 8192 samples.
        ring->advance(std::int64_t(block.size()));
        engine.reset(ring, 48000);
        engine.tick(model.setup().spectrum, {}, 1); // acquires, averages and adds a spectrogram column
        // Both counts have to be 1 first, or the 0 expected after a restart would prove nothing.
        ASSERT_EQ(engine.averagers()[0].count, 1);
        ASSERT_EQ(engine.spectrogram().filled, 1);

        ScopeSetup setup = model.setup();
        row.change(setup.spectrum);
        model.setSetup(setup);
        // A change of averages or peak hold clears the count and the spectrogram together; floor
        // and window leave both at 1.
        EXPECT_EQ(engine.averagers()[0].count, row.restarts ? 0 : 1);
        EXPECT_EQ(engine.spectrogram().filled, row.restarts ? 0 : 1);
    }
}

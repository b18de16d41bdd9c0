/*
 * Checks how an AppModel keeps saved setups and reference traces, both in memory and in the JSON
 * lists of the live folder. Setups are written before the call returns, so their file is read at
 * once; references are loaded and saved asynchronously, so those tests call settle before they
 * look at the file or at a failure's notice. Keeping a reference copies a channel of the
 * acquirer's frame, which is why such tests first give the model a ring and run captureStep. A
 * model built with true persists its lists, and one built with false writes nothing.
 */
#include "tests/Vantro/ActionFixtures.h"
#include "tests/Vantro/ModelFixture.h"

#include "tests/support/Files.h"

#include "ScopeKit/ReferenceListFile.h"

#include <QSignalSpy>

using namespace ScopeKit;
using namespace ActionFixtures;
using Vantro::AppModel;
using Vantro::InputSource;
using TestSupport::fileBytes;
namespace fs = std::filesystem;

namespace {

// Tests that later look a setup up by id hold on to the returned value.
ScopeSetup savedSetup(const QString& name)
{
    return ScopeSetup(name).sanitized();
}

// The names in order, as one text a failure prints readably.
template<typename Element>
std::string namesOf(const std::vector<Element>& list)
{
    QStringList names;
    for (const Element& element : list)
        names << element.name;
    return names.join(" | ").toStdString();
}

// A reference as the list file stores it: saved on a whole second.
ReferenceTrace storable(std::vector<float> samples)
{
    ReferenceTrace trace;
    trace.samples = std::move(samples);
    trace.saved = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    return trace;
}

// For comparing lists whose traces were kept by the model: the file stores whole seconds, so
// comparing complete traces could fail on the saved time alone.
std::vector<QUuid> idsOf(const std::vector<ReferenceTrace>& list)
{
    std::vector<QUuid> ids;
    for (const ReferenceTrace& trace : list)
        ids.push_back(trace.id);
    return ids;
}

// Names the two list files and reads stored references in full. Setups have one file with
// everything in it, whereas a reference's samples lie in files of their own beside the list.
class ListsTest : public LiveModelTest {
protected:
    fs::path setupsFile() const { return liveFolder() / "setups.json"; }
    fs::path referencesFile() const { return liveFolder() / "references.json"; }
    // The references as stored, samples included.
    std::vector<ReferenceTrace> storedReferences() const
    {
        // ReferenceListFile joins the list with its samples files; readList on the same path sees
        // just what the list itself holds, enough for names and visibility.
        ReferenceListFile file(referencesFile());
        auto result = file.load();
        if (auto* loaded = std::get_if<ReferenceListFile::loaded>(&result))
            return loaded->references;
        ADD_FAILURE() << "the references did not load";
        return {};
    }
};

TEST_F(ListsTest, SavingBenchReplacesBenchAtTheFront)
{
    AppModel model(true);
    // The lower-case name checks that the match ignores case: saving “Bench” must replace this
    // entry and not add a third.
    model.setSetups({savedSetup("Other"), savedSetup("bench")});
    editSetup(model, [](ScopeSetup& s) { s.timebase.secondsPerDivision = 0.02; });

    model.saveSetup("Bench");
    ASSERT_EQ(namesOf(model.setups()), "Bench | Other");
    const ScopeSetup& saved = model.setups().front();
    // The saved copy has an id of its own, so later edits of the current setup cannot be taken for
    // the saved one.
    EXPECT_NE(saved.id, model.setup().id);
    EXPECT_EQ(saved.timebase.secondsPerDivision, 0.02);
    EXPECT_LE(saved.saved.secsTo(QDateTime::currentDateTimeUtc()), 1);
    EXPECT_EQ(model.notice(), "Saved “Bench”.");
    const auto stored = readList<ScopeSetup>(setupsFile());
    ASSERT_EQ(namesOf(stored), namesOf(model.setups()));
    EXPECT_EQ(stored.front().id, saved.id);
}

TEST_F(ListsTest, SavingUnderASavedSetupsOwnNameReplacesIt)
{
    AppModel model(true);
    model.setSetups({savedSetup("Other"), savedSetup("Bench")});
    // The name passed in belongs to the entry this call replaces, so saveSetup must still have it
    // intact after that entry is gone, both for the new setup and for the notice.
    model.saveSetup(model.setups()[1].name);
    EXPECT_EQ(namesOf(model.setups()), "Bench | Other");
    EXPECT_EQ(model.notice(), "Saved “Bench”.");
}

// One source with the signal the current setup has before saving and the one the saved setup must
// have after it.
struct DemoCase {
    const char* name;
    InputSource source;
    std::optional<DemoSignal> current;
    std::optional<DemoSignal> stored;
};

class SavedDemoTest : public ListsTest, public testing::WithParamInterface<DemoCase> {};

// Only the demo plays a demo signal, and a setup saved with it always names one.
const DemoCase demoCases[] = {
    {"DemoKeepsItsSignal", InputSource::demo(), DemoSignal::square, DemoSignal::square},
    {"DemoWithoutSignalStoresSine", InputSource::demo(), std::nullopt, DemoSignal::sine},
    {"DeviceStoresNone", InputSource::device("usb-1"), DemoSignal::square, std::nullopt},
    {"FileStoresNone", InputSource::file("/music/take.wav"), DemoSignal::square, std::nullopt},
};

TEST_P(SavedDemoTest, StoresTheDemoSignalOnlyForTheDemo)
{
    const DemoCase& c = GetParam();
    AppModel model(true);
    model.setSource(c.source);
    editSetup(model, [&](ScopeSetup& s) { s.demo = c.current; });
    model.saveSetup("Bench");
    EXPECT_EQ(model.setups().front().demo, c.stored);
    // Checked in the file as well as in memory, so a signal dropped or filled in on just one side
    // would show.
    EXPECT_EQ(readList<ScopeSetup>(setupsFile()).front().demo, c.stored);
}

// The case's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sources, SavedDemoTest, testing::ValuesIn(demoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListsTest, LoadingKeepsTheNameAndTheDemoThatPlays)
{
    AppModel model(true);
    editSetup(model, [](ScopeSetup& s) { s.demo = DemoSignal::square; });
    ScopeSetup bench = savedSetup("Bench"); // saved with a device: no demo signal
    bench.timebase.secondsPerDivision = 0.01;
    bench.trigger.mode = TriggerMode::normal;
    model.setSetups({bench});
    // Stopped first, so that running() being true afterwards proves that loading started it.
    model.setRunning(false);

    model.loadSetup(bench);
    // Loading takes over the settings and the id but not the name: the current setup stays
    // “Current”, and “Bench” shows up just in the notice.
    EXPECT_EQ(model.setup().name, "Current");
    EXPECT_EQ(model.setup().demo, DemoSignal::square);
    EXPECT_EQ(model.setup().id, bench.id);
    EXPECT_EQ(model.setup().timebase.secondsPerDivision, 0.01);
    // The engine's acquirer must follow the loaded setup in the same call, without waiting for a
    // tick.
    EXPECT_EQ(model.engine().acquirer.timebase().secondsPerDivision, 0.01);
    EXPECT_EQ(model.engine().acquirer.trigger().mode, TriggerMode::normal);
    EXPECT_TRUE(model.running());
    EXPECT_EQ(model.notice(), "Loaded “Bench”.");
    EXPECT_EQ(namesOf(model.setups()), "Bench");
    // Neither setSetups nor loading writes the list.
    EXPECT_FALSE(fs::exists(setupsFile()));
}

TEST_F(ListsTest, LoadingASingleShotSetupReArmsAndRuns)
{
    AppModel model(true);
    auto ring = giveRing(model);
    editSetup(model, [](ScopeSetup& s) { s.trigger.mode = TriggerMode::single; });
    // The single shot fires on this step and leaves the acquirer stopped, which is the state that
    // loading must undo.
    captureStep(model, *ring);
    ASSERT_EQ(model.engine().acquirer.status(), AcquisitionStatus::stopped);
    model.setRunning(false);

    ScopeSetup shot = savedSetup("Shot");
    // The same mode as before, so there is no change of mode to re-arm the trigger; loading has to
    // do that itself.
    shot.trigger.mode = TriggerMode::single;
    model.loadSetup(shot);
    EXPECT_EQ(model.engine().acquirer.status(), AcquisitionStatus::waiting);
    EXPECT_TRUE(model.running());
}

TEST_F(ListsTest, RenamingCutsToEightyCharactersAndWrites)
{
    AppModel model(true);
    const ScopeSetup bench = savedSetup("Bench");
    model.setSetups({savedSetup("Other"), bench});

    model.renameSetup(QUuid::createUuid(), "Nobody");
    EXPECT_EQ(namesOf(model.setups()), "Other | Bench");
    EXPECT_FALSE(fs::exists(setupsFile())) << "an unknown id writes nothing";

    // Two spaces and 98 letters make 100 characters. Cut at 80, the two spaces and 78 letters
    // remain, and reading the file back trims that to the 78 letters.
    const QString hundred = "  " + QString(98, 'x');
    model.renameSetup(bench.id, hundred);
    EXPECT_EQ(model.setups()[1].name.toStdString(), hundred.left(80).toStdString()) << "not trimmed, cut at 80";
    const auto stored = readList<ScopeSetup>(setupsFile());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].id, bench.id);
    EXPECT_EQ(stored[1].name.toStdString(), QString(78, 'x').toStdString()) << "decoding trims it";
}

TEST_F(ListsTest, DeletingWritesEvenWhenNothingMatches)
{
    AppModel model(true);
    const ScopeSetup bench = savedSetup("Bench");
    model.setSetups({bench, savedSetup("Other")});

    // Unlike a rename, deleting an unknown id still writes: the file does not exist before this
    // call and holds both setups after it.
    model.deleteSetup(QUuid::createUuid());
    EXPECT_EQ(readList<ScopeSetup>(setupsFile()).size(), 2u);
    model.deleteSetup(bench.id);
    EXPECT_EQ(namesOf(model.setups()), "Other");
    EXPECT_EQ(namesOf(readList<ScopeSetup>(setupsFile())), "Other");
}

TEST_F(ListsTest, KeepingBeforeAnyFrameAddsNothing)
{
    AppModel model(true);
    model.keepReference(0);
    EXPECT_EQ(model.notice(), "Nothing on screen to keep yet.");
    EXPECT_TRUE(model.references().empty());
    EXPECT_FALSE(fs::exists(referencesFile()));
}

TEST_F(ListsTest, KeepingChannel2NamesItRef1Channel2)
{
    AppModel model(true);
    auto ring = giveRing(model);
    captureStep(model, *ring);
    const ScopeFrame frame = *model.engine().acquirer.frame();

    // Channels count from 0 in code and from 1 in what the user reads, so keeping 1 stores channel
    // 1 and says “channel 2”.
    model.keepReference(1);
    settle(model);
    ASSERT_EQ(model.references().size(), 1u);
    const ReferenceTrace& kept = model.references().front();
    EXPECT_EQ(kept.name, "Ref 1 (channel 2)");
    EXPECT_EQ(kept.channel, 1);
    EXPECT_EQ(kept.samples, frame.channels[1]);
    EXPECT_EQ(kept.firstSampleTime, frame.firstSampleTime);
    EXPECT_TRUE(kept.visible);
    EXPECT_EQ(model.notice(), "Kept channel 2 as “Ref 1 (channel 2)”.");
    const auto stored = storedReferences();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().id, kept.id);
    EXPECT_EQ(stored.front().samples, kept.samples);
}

TEST_F(ListsTest, TheNinthReferenceDropsTheFirst)
{
    AppModel model(true);
    auto ring = giveRing(model);
    captureStep(model, *ring);
    // Fills the list to its limit of eight, Ref 1 to Ref 8.
    for (int i = 0; i < 8; ++i)
        model.keepReference(0);
    const QUuid first = model.references().front().id;

    QSignalSpy changes(&model, &AppModel::referencesChanged);
    model.keepReference(0);
    // Listeners are told twice, so one that reads the list at the first signal can find nine
    // entries.
    EXPECT_EQ(changes.count(), 2) << "appended, then the oldest dropped";
    ASSERT_EQ(model.references().size(), 8u);
    EXPECT_NE(model.references().front().id, first);
    // Dropping the oldest does not renumber the others; the list now starts at Ref 2.
    EXPECT_EQ(model.references().front().name, "Ref 2 (channel 1)");
    EXPECT_EQ(model.references().back().name, "Ref 9 (channel 1)");
    settle(model);
    EXPECT_EQ(namesOf(readList<ReferenceTrace>(referencesFile())), namesOf(model.references()));
}

TEST_F(ListsTest, HidingTwiceShowsAgainAndEachToggleWrites)
{
    AppModel model(true);
    ReferenceTrace kept;
    model.setReferences({kept});

    for (bool visible : {false, true}) {
        model.toggleReferenceVisibility(kept.id);
        EXPECT_EQ(model.references().front().visible, visible);
        // The toggle shows in memory at once but reaches the file later, so the file is read after
        // settling.
        settle(model);
        EXPECT_EQ(readList<ReferenceTrace>(referencesFile()).front().visible, visible);
    }
    // With the file gone, a write for the unknown id would give itself away by creating it again.
    fs::remove(referencesFile());
    model.toggleReferenceVisibility(QUuid::createUuid());
    settle(model);
    EXPECT_FALSE(fs::exists(referencesFile())) << "an unknown id writes nothing";

    model.deleteReference(kept.id);
    EXPECT_TRUE(model.references().empty());
    settle(model);
    EXPECT_TRUE(readList<ReferenceTrace>(referencesFile()).empty());
}

TEST_F(ListsTest, AFailedWriteKeepsTheChangeAndSaysWhy)
{
    AppModel model(true);
    auto ring = giveRing(model);
    captureStep(model, *ring);
    // From here on writes to the live folder fail; the frame is captured already, so keeping a
    // reference still works.
    blockFolder(liveFolder());

    model.saveSetup("Bench");
    EXPECT_EQ(namesOf(model.setups()), "Bench");
    ASSERT_TRUE(model.notice());
    EXPECT_TRUE(model.notice()->startsWith("Couldn’t save: ")) << model.notice()->toStdString();
    EXPECT_GT(model.notice()->size(), QString("Couldn’t save: ").size());

    // Clears the setup's failure so that it cannot pass for the next one. keepReference first says
    // that it kept the trace, and the failed save replaces that notice once settled.
    model.setNotice(std::nullopt);
    model.keepReference(0);
    EXPECT_EQ(model.references().size(), 1u);
    settle(model);
    ASSERT_TRUE(model.notice());
    EXPECT_TRUE(model.notice()->startsWith("Couldn’t save: ")) << model.notice()->toStdString();
}

TEST_F(ListsTest, ALaunchLoadsAnOlderReferencesFileAndMovesTheSamplesOut)
{
    // 1e-40 is below the smallest normal float, about 1.2e-38, so equality after loading shows
    // that even such values survive both formats bit for bit.
    const ReferenceTrace first = storable({0.5f, -0.25f, 1e-40f});
    ReferenceTrace second = storable(std::vector<float>(48000, 0.125f));
    second.visible = false;
    // JSONListFile writes whole references, samples included, which is the older form of the file.
    JSONListFile<ReferenceTrace>(referencesFile()).save({first, second});

    AppModel model(true);
    // Covers both the load and the rewrite that moves the samples into their own files.
    settle(model);
    EXPECT_EQ(model.references(), (std::vector<ReferenceTrace>{first, second}));
    EXPECT_EQ(fileBytes(referencesFile()).find("\"samples\""), std::string::npos) << "the list holds no samples now";
    EXPECT_EQ(storedReferences(), model.references());
}

TEST_F(ListsTest, AReferenceKeptWhileTheFileIsReadJoinsTheOnesInIt)
{
    const ReferenceTrace older = storable({0.5f, -0.5f});
    JSONListFile<ReferenceTrace>(referencesFile()).save({older});

    AppModel model(true);
    auto ring = giveRing(model);
    captureStep(model, *ring);
    model.keepReference(0); // before the main loop turns, so before the file's contents arrive
    settle(model);
    ASSERT_EQ(model.references().size(), 2u);
    EXPECT_EQ(model.references().front(), older);
    // The number comes from the list as it was when the trace was kept, still empty, although the
    // older reference ends up in front of it.
    EXPECT_EQ(model.notice(), "Kept channel 1 as “Ref 1 (channel 1)”.");
    EXPECT_EQ(idsOf(storedReferences()), idsOf(model.references())) << "the save after the read keeps both";
}

TEST_F(ListsTest, ReferencesWhoseSamplesCannotBeReadAreLeftOutWithANotice)
{
    const ReferenceTrace kept[3] = {storable({1}), storable({2}), storable({3})};
    ReferenceListFile(referencesFile()).save({kept[0], kept[1], kept[2]});
    // Just the samples files go; the list still names all three references, so the model has to
    // notice the gaps itself.
    for (int i : {0, 2})
        fs::remove(liveFolder() / "references" / ReferenceListFile::samplesFileName(kept[i].id).toStdString());

    AppModel model(true);
    settle(model);
    EXPECT_EQ(model.references(), (std::vector<ReferenceTrace>{kept[1]}));
    EXPECT_EQ(model.notice(), "2 of your references couldn’t be read and were left out.");
}

TEST_F(ListsTest, NothingIsWrittenWithoutPersistence)
{
    AppModel model(false);
    model.saveSetup("Bench");
    // Without persistence the save still succeeds in memory and says so; not even the folder is
    // created.
    EXPECT_EQ(model.notice(), "Saved “Bench”.");
    EXPECT_FALSE(fs::exists(liveFolder()));
}

} // namespace

/*
 * Checks how AppModel measures files: which ones start, how many at once, and which results may
 * still change the list. Workers do the measuring, while readings reach the items through the main
 * thread's event loop, marked with the generation of their run. Several tests use that gap:
 * waiting on the workers blocks without running events, so finished results stay queued while the
 * test clears, removes or restarts. Waiting for the model to settle then delivers them, and stale
 * ones must leave no mark.
 */
#include "ModelFixture.h"

#include "SonivetKit/AudioFileMeter.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <fstream>

using namespace SonivetApp;
using Reading = FileItem::Reading;

namespace {

using MeasuringTest = ModelTest;

// Takes a predicate on the reading, so the named helpers below and lambdas both fit. It looks at
// the list as it is at that moment, without letting events run.
int count(const AppModel& model, auto isCase)
{
    return int(std::ranges::count_if(model.items(), [&](const FileItem& item) { return isCase(item.reading); }));
}

bool waiting(const Reading& reading) { return reading.as<Reading::Waiting>(); }
bool measuring(const Reading& reading) { return reading.as<Reading::Measuring>(); }

// Empty both for a file without a finished measurement and for one measured without an integrated
// loudness, so callers that use value() throw in either case instead of comparing a made-up
// number.
std::optional<double> integrated(const FileItem& item)
{
    const auto* measured = item.reading.as<Reading::Measured>();
    return measured ? measured->result.integrated : std::nullopt;
}

// Keeps the order of the list, so comparing the result checks the order of the files as well as
// their presence.
std::vector<std::filesystem::path> urls(const AppModel& model)
{
    std::vector<std::filesystem::path> result;
    for (const auto& item : model.items())
        result.push_back(item.url);
    return result;
}

TEST_F(MeasuringTest, AddingSaysWhenThereIsNothingNewToAdd)
{
    const auto a = tone("a.wav"), b = tone("b.flac");
    std::filesystem::create_directories(folder / "empty");
    std::ofstream(folder / "empty" / "notes.txt") << "not audio";

    AppModel model(false);
    // This id belongs to no file, so the check at the end also shows that adding doesn't prune
    // unknown ids from the selection.
    model.setSelection({QUuid::createUuid()});
    QSignalSpy notices(&model, &AppModel::noticeChanged);

    model.add({a});
    EXPECT_EQ(model.notice(), std::nullopt);
    EXPECT_EQ(notices.count(), 0) << "clearing a notice that is not showing tells nobody";

    struct Step {
        std::vector<std::filesystem::path> dropped;
        std::optional<std::string> notice;
        std::vector<std::filesystem::path> listed;
    };
    // The steps build on each other in one model. The fourth drops the whole folder, where a.wav
    // is already listed and only b.flac is new: one new file is enough to clear the notice left by
    // the third. In the fifth, a known file beside an empty folder counts as already listed, not
    // as no audio.
    const Step steps[] = {
        {{folder / "empty"}, "No audio files there. Sonivet reads WAV, AIFF, MP3, M4A/AAC, FLAC and CAF.", {a}},
        {{folder / "gone.wav"}, "No audio files there. Sonivet reads WAV, AIFF, MP3, M4A/AAC, FLAC and CAF.", {a}},
        {{a, a}, "Those files are already in the list.", {a}},
        {{folder.path()}, std::nullopt, {a, b}},
        {{b, folder / "empty"}, "Those files are already in the list.", {a, b}},
    };
    for (const auto& step : steps) {
        model.add(step.dropped);
        EXPECT_EQ(model.notice(), step.notice);
        EXPECT_EQ(urls(model), step.listed);
    }
    EXPECT_EQ(model.selection().size(), 1) << "adding leaves the selection alone";
    EXPECT_TRUE(settled(model));
}

TEST_F(MeasuringTest, FilesAreMeasuredWithTheirProgressOnTheMainThread)
{
    const auto mono = tone("mono.wav", 20, 1, -20);
    const auto stereo = tone("stereo.aiff", 2, 2, -30);
    const auto broken = folder / "broken.wav";
    std::ofstream(broken) << "RIFF but not really";

    AppModel model(false);
    std::vector<double> progress;
    bool offMainThread = false;
    // Connected without a context object, the lambda runs in whichever thread emits the signal, so
    // it sees a change made off the main thread. Progress is followed for the first file only,
    // which is long enough at 20 seconds to report several times.
    QObject::connect(&model, &AppModel::itemsChanged, [&] {
        offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        if (const auto* m = model.items()[0].reading.as<Reading::Measuring>())
            progress.push_back(m->fraction);
    });
    model.add({mono, stereo, broken});
    ASSERT_TRUE(settled(model));

    EXPECT_FALSE(offMainThread);
    EXPECT_GT(progress.size(), 2u);
    // Equal neighbours are allowed, since a change to another file also emits the signal and
    // records the same fraction again.
    EXPECT_TRUE(std::ranges::is_sorted(progress));

    // The reference is a direct measurement of the same file with dual mono off, so the model must
    // add nothing of its own to the result.
    for (const auto& [index, url] : {std::pair{0, mono}, {1, stereo}}) {
        const auto expected = SonivetKit::AudioFileMeter::measure(url, false);
        const auto& item = model.items()[size_t(index)];
        EXPECT_EQ(item.reading, Reading(Reading::Measured{expected.result}));
        EXPECT_EQ(item.format, expected.format);
    }
    const auto& failed = model.items()[2];
    ASSERT_TRUE(failed.reading.as<Reading::Failed>());
    EXPECT_TRUE(failed.reading.as<Reading::Failed>()->sentence.starts_with("Can't open this file as audio ("));
    EXPECT_EQ(failed.format, "");
}

TEST(MeasuringWidth, FollowsTheProcessorCount)
{
    // Half the processors, rounded down and kept between 1 and 4: 7 gives 3, 0 still gives 1, and
    // 64 stops at 4.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2},
                                         {6, 3}, {7, 3}, {8, 4}, {64, 4}};
    for (auto [processors, width] : cases)
        EXPECT_EQ(AppModel::measuringWidth(processors), width) << processors << " processors";
}

TEST_F(MeasuringTest, NoMoreThanTheWidthAreMeasuredAtOnceEvenWhileFilesArrive)
{
    std::vector<std::filesystem::path> first, second;
    for (int i = 0; i < 10; ++i) {
        first.push_back(tone("first/" + std::to_string(i) + ".wav", 3));
        second.push_back(tone("second/" + std::to_string(i) + ".wav", 3));
    }
    AppModel model(false);
    const int width = AppModel::measuringWidth(QThread::idealThreadCount());
    int most = 0;
    // Samples the number of running files at each change, so a brief excess in the middle of the
    // run is caught too.
    QObject::connect(&model, &AppModel::itemsChanged, [&] { most = std::max(most, count(model, measuring)); });

    model.add(first);
    // No events have run since add, so the first files must be marked as measuring before it
    // returns.
    EXPECT_EQ(count(model, measuring), width);
    EXPECT_EQ(count(model, waiting), 10 - width);
    // Fewer waiting files means that a place has become free and been filled again, so the second
    // batch arrives in the middle of a run.
    ASSERT_TRUE(waitFor([&] { return count(model, waiting) < 10 - width; }));
    model.add(second);
    // The files already waiting go first.
    EXPECT_TRUE(waiting(model.items()[9].reading) || measuring(model.items()[9].reading));
    // Index 10 is the first file of the second batch, and index 9 the last of the first.
    EXPECT_TRUE(waiting(model.items()[10].reading));
    ASSERT_TRUE(settled(model));
    // Equality checks both sides: the width is never exceeded, and it is reached.
    EXPECT_EQ(most, width);
    EXPECT_EQ(count(model, [](const Reading& r) { return r.as<Reading::Measured>() != nullptr; }), 20);
}

TEST_F(MeasuringTest, ClearingTheListDropsEverythingTheRunStillSends)
{
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(tone(std::to_string(i) + ".wav", 10));
    AppModel model(false);
    model.add(files);
    model.setNotice("Those files are already in the list.");
    model.setSelection({model.items()[0].id});
    const int generation = model.generation();
    // The first files are measured, their results queued but not yet applied.
    model.workers().waitForDone();

    model.clearList();
    EXPECT_TRUE(model.items().empty());
    EXPECT_TRUE(model.selection().empty());
    EXPECT_EQ(model.notice(), std::nullopt);
    // The raised generation is what marks the queued results as belonging to a run that is over.
    EXPECT_EQ(model.generation(), generation + 1);
    QSignalSpy changes(&model, &AppModel::itemsChanged);
    // Delivers what the old run had queued; none of it may touch or announce a change to the empty
    // list.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0);

    // The same path can be added again after clearing, and the new run must be unaffected by the
    // cancelled one.
    model.add({files[0]});
    ASSERT_TRUE(settled(model));
    EXPECT_TRUE(integrated(model.items()[0]));
}

// Turning dual mono on during a run measures every file again with the new
// setting; a stale result of the old run must not pass for a new one.
TEST_F(MeasuringTest, ChangingDualMonoMeasuresEverythingAgain)
{
    // Each mono file has its own level, from −20 down to −27 dB, so a result applied to the wrong
    // file would show.
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 8; ++i)
        files.push_back(tone(std::to_string(i) + ".wav", 4, 1, -20 - i));
    files.push_back(tone("stereo.wav", 4, 2, -20));

    AppModel model(false);
    model.setDualMono(true);
    EXPECT_TRUE(model.dualMono()) << "an empty list only stores the setting";
    model.setDualMono(false);
    model.add(files);
    ASSERT_TRUE(settled(model));
    std::vector<double> single;
    for (const auto& item : model.items())
        single.push_back(integrated(item).value());

    model.measureAll();
    // Files in the middle of the list are measured again without dual mono,
    // their results queued but not yet applied when the setting changes; the
    // new run starts from the top, so those files are waiting when they arrive.
    ASSERT_TRUE(waitFor([&] { return !waiting(model.items()[5].reading); }));
    model.workers().waitForDone();
    const int generation = model.generation();
    model.setDualMono(true);
    EXPECT_EQ(model.generation(), generation + 1);
    // All nine files are back in the run, so no reading taken with the old setting is still shown.
    EXPECT_EQ(count(model, measuring) + count(model, waiting), 9);
    ASSERT_TRUE(settled(model));
    // Dual mono counts the one channel twice, which doubles the power: 10·log10(2) is 3.01 dB.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(integrated(model.items()[i]).value(), single[i] + 3.01, 0.02) << i;
    EXPECT_NEAR(integrated(model.items()[8]).value(), single[8], 1e-9) << "stereo files ignore the setting";
}

TEST_F(MeasuringTest, MeasureAgainStartsFromTheFirstAndDropsFixStates)
{
    // Too quiet for EBU R 128, so that a fix gives both files a fix state.
    const auto a = tone("a.wav", 1, 1, -30), b = tone("b.wav", 1, 1, -30);
    AppModel model(false);
    model.add({a, b});
    ASSERT_TRUE(settled(model));
    const auto before = model.items();
    model.fix();
    ASSERT_TRUE(waitFor([&] { return !model.fixing(); }));
    for (const auto& item : model.items())
        ASSERT_TRUE(item.fix.has_value());

    model.measureAll();
    // Checked before any event runs: the run restarts at the top of the list as part of the call.
    EXPECT_TRUE(measuring(model.items()[0].reading));
    // Both files were made alike, so the format of the first stands for both.
    for (const auto& item : model.items()) {
        EXPECT_EQ(item.fix, std::nullopt);
        EXPECT_EQ(item.format, before[0].format) << "the format stays until the new reading";
    }
    ASSERT_TRUE(settled(model));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(model.items()[i].reading, before[i].reading);

    AppModel empty(false);
    empty.measureAll();
    EXPECT_EQ(empty.generation(), 0) << "an empty list cancels nothing";
}

TEST_F(MeasuringTest, RemovingAFileBeingMeasuredLetsTheOthersFinish)
{
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 5; ++i)
        files.push_back(tone(std::to_string(i) + ".wav", 10));
    AppModel model(false);
    model.add(files);
    const QUuid gone = model.items()[0].id, kept = model.items()[1].id;
    // The removal below means something only if this file was really started.
    ASSERT_TRUE(measuring(model.items()[0].reading));
    model.setSelection({gone, kept});

    model.workers().waitForDone();  // its result is on its way
    // The second id matches no file and must be ignored, leaving four of the five.
    model.remove({gone, QUuid::createUuid()});
    EXPECT_EQ(model.items().size(), 4u);
    EXPECT_EQ(model.selection(), QSet<QUuid>{kept});
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(model.items().size(), 4u);
    for (const auto& item : model.items())
        EXPECT_NE(item.id, gone);
    EXPECT_EQ(count(model, [](const Reading& r) { return r.as<Reading::Measured>() != nullptr; }), 4);
}

TEST_F(MeasuringTest, ReadingsAreAppliedOnlyToTheCurrentRunsLiveItems)
{
    AppModel model(false);
    model.add({tone("a.wav")});
    ASSERT_TRUE(settled(model));
    const QUuid id = model.items()[0].id;
    const Reading measured = model.items()[0].reading;
    const int now = model.generation();
    const Reading other = Reading::Failed{"Reading stopped part way (gone)."};

    struct Case {
        const char* what;
        QUuid id;
        int generation;
        Reading reading;
        std::optional<std::string> format;
        Reading expected;
        std::string expectedFormat;
    };
    const std::string format = model.items()[0].format;
    // The cases run in order on the same item. The first three must leave the measured reading in
    // place; the failure then replaces it but, bringing no format, keeps the old one; the last
    // puts the reading back with a new format.
    const Case cases[] = {
        {"progress after the result", id, now, Reading::Measuring{0.5}, {}, measured, format},
        {"a stale run", id, now - 1, other, "MP3", measured, format},
        {"an unknown item", QUuid::createUuid(), now, other, "MP3", measured, format},
        {"a failure", id, now, other, {}, other, format},
        {"a result with its format", id, now, measured, "FLAC", measured, "FLAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model.applyReading(c.id, c.generation, c.reading, c.format);
        EXPECT_EQ(model.items()[0].reading, c.expected);
        EXPECT_EQ(model.items()[0].format, c.expectedFormat);
    }

    // Progress counts again once a new run has set the reading back to measuring. The generation
    // is read afresh because measuring again has raised it, so the earlier value would be stale.
    model.measureAll();
    model.applyReading(id, model.generation(), Reading::Measuring{0.25}, {});
    EXPECT_EQ(model.items()[0].reading, Reading(Reading::Measuring{0.25}));
    EXPECT_TRUE(settled(model));
}

TEST_F(MeasuringTest, ChooseFilesAddsWhatThePanelGives)
{
    const auto a = tone("a.wav");
    AppModel model(false);
    model.setSpecID("spotify");
    std::string asked;
    std::vector<std::filesystem::path> answer;
    // The answer is captured by reference, so the test changes what the panel returns by assigning
    // to it: empty at first, as when cancelled, then the folder.
    model.panels.openFiles = [&](const std::string& message, const std::string& prompt) {
        asked = message + " | " + prompt;
        return answer;
    };
    model.chooseFiles();
    EXPECT_EQ(asked, "Choose audio files or folders to check against Spotify. | Check");
    EXPECT_TRUE(model.items().empty());
    EXPECT_EQ(model.notice(), std::nullopt) << "a cancelled panel changes nothing";

    answer = {folder.path()};
    model.chooseFiles();
    EXPECT_EQ(urls(model), std::vector{a});
    EXPECT_TRUE(settled(model));
}

} // namespace

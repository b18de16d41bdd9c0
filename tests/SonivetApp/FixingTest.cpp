#include "ModelFixture.h"

#include "SonivetKit/AudioFileMeter.h"

#include "tests/support/Files.h"
#include "tests/support/Signals.h"

#include <QSignalSpy>

using namespace SonivetApp;
using SonivetKit::DeliverySpec;
using Fix = FileItem::FixState;
using TestSupport::folderNames;

namespace {

class FixingTest : public ModelTest {
protected:
    // Judged against EBU R 128 (−23 LUFS ±0.5, true peak −1 dBTP): a 997 Hz
    // sine at −20 dBFS reads −23.0 LUFS.
    std::filesystem::path passing(const std::string& name) { return tone(name, 3, 1, -20); }
    std::filesystem::path quiet(const std::string& name) { return tone(name, 3, 1, -30); }
    std::filesystem::path loud(const std::string& name) { return tone(name, 3, 1, -12); }
    // Quiet with a short loud burst: its gain would lift the burst far over
    // the ceiling, so the copy needs the limiter, by more than 3 dB.
    std::filesystem::path peaky(const std::string& name)
    {
        return mono(name, TestSupport::toneSequence(997, {{-32, 2}, {-3, 0.01}, {-32, 1}}, 48000));
    }

    // Until the fix run has ended.
    static bool fixed(AppModel& model)
    {
        return waitFor([&] { return !model.fixing(); });
    }

    static const Fix::Done& done(const FileItem& item)
    {
        static const Fix::Done none;
        const auto* state = item.fix ? item.fix->as<Fix::Done>() : nullptr;
        EXPECT_TRUE(state) << item.url;
        return state ? *state : none;
    }
};

TEST_F(FixingTest, NothingToFixSaysWhy)
{
    AppModel model(false);
    model.add({passing("a.wav"), quiet("b.wav"), passing("c.wav")});
    ASSERT_TRUE(settled(model));
    const auto items = model.items();

    struct Case {
        QSet<QUuid> selection;
        std::string message;
    };
    const Case cases[] = {
        {{items[0].id, items[2].id}, "The selected files pass EBU R 128 or have no reading."},
        {{QUuid::createUuid()}, "The selected files pass EBU R 128 or have no reading."},
    };
    for (const auto& c : cases) {
        model.setSelection(c.selection);
        model.fix();
        ASSERT_TRUE(model.alert());
        EXPECT_EQ(model.alert()->title, "Nothing to fix");
        EXPECT_EQ(model.alert()->message, c.message);
        EXPECT_FALSE(model.fixing());
        EXPECT_EQ(model.items(), items) << "the failing file that is not selected is left alone";
    }

    model.setSelection({});
    model.remove({items[1].id});
    model.fix();
    EXPECT_EQ(model.alert()->message, "Every measured file passes EBU R 128.");
}

// A whole run without an output folder: planning shows every job as being
// written at once, the copies land next to their sources and pass when
// measured again, and the summary, the reports and the file manager follow
// the preset the copies were made for.
TEST_F(FixingTest, ARunWritesPassingCopiesNextToTheSources)
{
    const std::vector<std::filesystem::path> sources = {passing("a/pass.wav"), quiet("a/quiet.wav"),
                                                        peaky("b/peaky.wav"), loud("b/loud.wav")};
    std::vector<std::string> before;
    for (const auto& source : sources)
        before.push_back(TestSupport::fileBytes(source));
    AppModel model(false);
    model.add(sources);
    ASSERT_TRUE(settled(model));
    ASSERT_EQ(model.fixableItems().size(), 3u);

    QSignalSpy fixing(&model, &AppModel::fixingChanged);
    model.fix();
    EXPECT_TRUE(model.fixing());
    EXPECT_EQ(model.items()[0].fix, std::nullopt);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(model.items()[i].fix, Fix(Fix::Writing{}));
        EXPECT_EQ(model.items()[i].fixSpecID, DeliverySpec::ebuR128().id);
    }
    ASSERT_TRUE(fixed(model));
    EXPECT_EQ(fixing.count(), 2);

    const std::filesystem::path copies[] = {folder / "a" / "quiet (EBU R 128).wav",
                                            folder / "b" / "peaky (EBU R 128).wav",
                                            folder / "b" / "loud (EBU R 128).wav"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& item = model.items()[i + 1];
        const auto& copy = done(item);
        EXPECT_EQ(copy.copy, copies[i]);
        EXPECT_EQ(copy.result, SonivetKit::AudioFileMeter::measure(copies[i], false).result);
        EXPECT_EQ(SonivetKit::Verdict::judge(copy.result, DeliverySpec::ebuR128()).status,
                  SonivetKit::Verdict::Status::pass)
            << copies[i];
        EXPECT_EQ(copy.limit.has_value(), i == 1) << "only the peaky file needs the limiter";
    }
    for (size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(TestSupport::fileBytes(sources[i]), before[i]) << "sources are never written";

    ASSERT_TRUE(model.alert());
    EXPECT_EQ(model.alert()->title, "Fixed copies");
    EXPECT_EQ(model.alert()->message,
              "3 copies written next to the originals, each measured again. 1 needed the true-peak limiter to "
              "stay under \u22121.0 dBTP. 1 had more than 3.0 dB of limiting, which may audibly squash the "
              "sound: listen before delivering.");

    // The fix states count only under the preset they were made for.
    std::vector<std::filesystem::path> revealed;
    model.panels.reveal = [&](const std::vector<std::filesystem::path>& files) { revealed = files; };
    const QSet<QUuid> all = {model.items()[0].id, model.items()[1].id, model.items()[2].id, model.items()[3].id};
    auto fixTexts = [&] {
        std::vector<std::optional<std::string>> texts;
        for (const auto& row : model.reportRows())
            texts.push_back(row.fix);
        return texts;
    };
    std::vector<std::optional<std::string>> expected = {std::nullopt};
    for (size_t i = 1; i < 4; ++i) {
        const auto& copy = done(model.items()[i]);
        expected.push_back(SonivetKit::FixText::done(copy.copy, copy.result, copy.limit));
    }
    EXPECT_EQ(fixTexts(), expected);
    EXPECT_NE(expected[2]->find("; may sound squashed)"), std::string::npos);
    model.showInFinder(all);
    EXPECT_EQ(revealed, (std::vector{sources[0], copies[0], copies[1], copies[2]}));

    model.setSpecID(DeliverySpec::spotify().id);
    EXPECT_EQ(fixTexts(), (std::vector<std::optional<std::string>>(4)));
    model.showInFinder(all);
    EXPECT_EQ(revealed, sources);

    model.setSpecID(DeliverySpec::ebuR128().id);
    EXPECT_EQ(fixTexts(), expected);
}

// Copies go to the folder chosen when Fix was pressed, measured with dual
// mono off, each name chosen after the copy before it exists; changing the
// folder or the preset during the run changes neither copies nor summary.
TEST_F(FixingTest, ARunKeepsTheFolderAndPresetOfItsStart)
{
    const auto first = quiet("one/take.wav"), second = quiet("two/take.wav");
    const auto masters = folder / "Masters";
    std::filesystem::create_directories(masters);
    AppModel model(false);
    model.setDualMono(true);
    model.setOutputFolder(masters);
    model.add({first, second});
    ASSERT_TRUE(settled(model));

    model.fix();
    model.fix();  // pressed again while the run goes on: nothing more happens
    model.setOutputFolder(std::nullopt);
    model.setSpecID(DeliverySpec::youtube().id);
    ASSERT_TRUE(fixed(model));

    EXPECT_EQ(folderNames(masters), (std::set<std::string>{"take (EBU R 128).wav", "take (EBU R 128) 2.wav"}));
    EXPECT_EQ(folderNames(folder / "one"), std::set<std::string>{"take.wav"});
    EXPECT_EQ(done(model.items()[0]).copy, masters / "take (EBU R 128).wav");
    EXPECT_EQ(done(model.items()[1]).copy, masters / "take (EBU R 128) 2.wav");
    const auto& copy = done(model.items()[0]);
    EXPECT_EQ(copy.result, SonivetKit::AudioFileMeter::measure(copy.copy, false).result);
    EXPECT_EQ(model.alert()->message, "2 copies written to Masters, each measured again.");
}

// A refusal, a copy that cannot be written and one that can: each file says
// what happened to it, and so does the summary.
TEST_F(FixingTest, RefusalsAndFailedWritesAreCountedApart)
{
    AppModel model(false);
    model.add({quiet("gone.wav"), quiet("refused.wav"), quiet("fine.wav")});
    ASSERT_TRUE(settled(model));
    // A reading with a loudness but no true peak cannot be planned.
    SonivetKit::LoudnessResult noPeak = model.items()[1].reading.as<FileItem::Reading::Measured>()->result;
    noPeak.truePeak = std::nullopt;
    model.applyReading(model.items()[1].id, model.generation(), FileItem::Reading::Measured{noPeak}, {});
    std::filesystem::remove(folder / "gone.wav");

    model.fix();
    EXPECT_TRUE(model.items()[1].fix->as<Fix::Refused>());
    ASSERT_TRUE(fixed(model));

    const auto* failed = model.items()[0].fix->as<Fix::Failed>();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->error.starts_with("Can't open the original (")) << failed->error;
    const auto* refused = model.items()[1].fix->as<Fix::Refused>();
    EXPECT_EQ(refused->reason, "There's no loudness reading to fix: 10.0 LU too quiet");
    EXPECT_TRUE(model.items()[2].fix->as<Fix::Done>());
    EXPECT_EQ(model.alert()->message,
              "1 copy written next to the originals, each measured again. 1 file couldn’t be fixed; the Fix column "
              "says why. 1 couldn’t be written (see the Fix column).");

    const auto rows = model.reportRows();
    EXPECT_EQ(rows[0].fix, "Not written: " + failed->error);
    EXPECT_EQ(rows[1].fix, "Not fixed: " + refused->reason);
}

TEST_F(FixingTest, WhenEveryFileIsRefusedNothingIsWritten)
{
    AppModel model(false);
    model.add({quiet("a.wav"), quiet("b.wav")});
    ASSERT_TRUE(settled(model));
    for (const auto& item : model.items()) {
        auto result = item.reading.as<FileItem::Reading::Measured>()->result;
        result.truePeak = std::nullopt;
        model.applyReading(item.id, model.generation(), FileItem::Reading::Measured{result}, {});
    }
    model.setSelection({model.items()[1].id});

    model.fix();
    EXPECT_FALSE(model.fixing());
    EXPECT_EQ(model.alert()->title, "Nothing to fix");
    EXPECT_EQ(model.alert()->message, "None of these files has a loudness reading to fix from; the Fix column says why.");
    EXPECT_EQ(model.items()[0].fix, std::nullopt) << "not selected";
    EXPECT_TRUE(model.items()[1].fix->as<Fix::Refused>());
    EXPECT_EQ(folderNames(folder.path()), (std::set<std::string>{"a.wav", "b.wav"}));
}

// Removing a file whose copy is being written: the copy stays, the file does
// not come back, and the summary counts the copy as written. Measuring again
// during the run drops the fix states, but later outcomes still arrive.
TEST_F(FixingTest, TheListMayChangeWhileCopiesAreWritten)
{
    AppModel model(false);
    model.add({quiet("removed.wav"), quiet("kept.wav")});
    ASSERT_TRUE(settled(model));
    const QUuid removed = model.items()[0].id;

    model.fix();
    model.remove({removed});
    model.measureAll();
    EXPECT_EQ(model.items()[0].fix, std::nullopt);
    ASSERT_TRUE(fixed(model));
    ASSERT_TRUE(settled(model));

    EXPECT_EQ(model.items().size(), 1u);
    EXPECT_TRUE(model.items()[0].fix->as<Fix::Done>()) << "applied by id, whatever the reading";
    EXPECT_EQ(folderNames(folder.path()), (std::set<std::string>{"removed.wav", "removed (EBU R 128).wav",
                                                                 "kept.wav", "kept (EBU R 128).wav"}));
    EXPECT_EQ(model.alert()->message, "2 copies written next to the originals, each measured again.");
}

// Quitting during a run: the copy being written is abandoned without a trace
// and the model goes away without waiting for the whole file.
TEST_F(FixingTest, QuittingDuringACopyLeavesNoPartialFile)
{
    const auto source = tone("long.wav", 20, 1, -30);
    auto model = std::make_unique<AppModel>(false);
    model->add({source});
    ASSERT_TRUE(settled(*model));

    model->fix();
    ASSERT_TRUE(model->fixing());
    model.reset();
    EXPECT_EQ(folderNames(folder.path()), std::set<std::string>{"long.wav"});
}

} // namespace

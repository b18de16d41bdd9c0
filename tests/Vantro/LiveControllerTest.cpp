/*
 * Drives LiveController as a host would, through its actions, queries and hooks, and reads the
 * outcome from the AppModel it owns, from the stored settings and from the support folder. A test
 * builds a LiveHost, changes the hooks it cares about and only then makes the controller. The
 * second constructor argument is true in the tests that look at what was stored, and false in the
 * others.
 */
#include "tests/Vantro/ActionFixtures.h"
#include "tests/Vantro/ModelFixture.h"

#include "Vantro/Model/LiveController.h"

#include <QSignalSpy>

using Vantro::AppModel;
using Vantro::InputState;
using Vantro::LiveAction;
using Vantro::LiveController;
using Vantro::LiveHost;

namespace {

// Fills each hook with something harmless to call, so a test replaces just those it watches.
LiveHost quietHost()
{
    return {[](Vantro::HelpTopic) {}, [] {}, [] { return SonivetKit::DeliverySpec::ebuR128(); }, [] {}};
}

} // namespace

TEST_F(LiveModelTest, TheControllerHandsTheHostsHooksToTheModel)
{
    std::optional<Vantro::HelpTopic> asked;
    int settingsOpened = 0;
    LiveHost host = quietHost();
    host.help = [&](Vantro::HelpTopic topic) { asked = topic; };
    host.settings = [&] { ++settingsOpened; };
    // Differs from the spec that quietHost gives, so the id check below shows that the replaced
    // hook was asked.
    host.spec = [] { return SonivetKit::DeliverySpec::spotify(); };
    LiveController controller(host, false);
    controller.model().onHelp(Vantro::HelpTopic::safety);
    controller.model().onSettings();
    EXPECT_EQ(asked, Vantro::HelpTopic::safety);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(controller.model().spec().id, SonivetKit::DeliverySpec::spotify().id);
}

TEST_F(LiveModelTest, PerformOpensEachSheetOnce)
{
    LiveController controller(quietHost(), false);
    QSignalSpy sheets(&controller.model(), &AppModel::sheetChanged);
    controller.perform(LiveAction::saveSetup);
    controller.perform(LiveAction::saveSetup);
    EXPECT_EQ(controller.model().sheet(), Vantro::Sheet::saveSetup());
    // The second saveSetup asks for the sheet already open and must not signal again; four calls
    // to perform therefore end at three signals.
    EXPECT_EQ(sheets.count(), 1);
    controller.perform(LiveAction::setups);
    EXPECT_EQ(controller.model().sheet(), Vantro::Sheet::setups());
    controller.perform(LiveAction::deviceReport);
    EXPECT_EQ(controller.model().sheet(), Vantro::Sheet::deviceReport());
    EXPECT_EQ(sheets.count(), 3);
}

TEST_F(LiveModelTest, ThePanelsFileBecomesTheSourceAndACancelChangesNothing)
{
    LiveController controller(quietHost(), true);
    AppModel& model = controller.model();
    std::string message;
    // The panel's lambda holds this by reference: empty, it plays a cancelled panel, and the path
    // assigned later is what the second openFile receives.
    std::optional<std::filesystem::path> answer;
    model.panels.openAudioFile = [&](const std::string& text) {
        message = text;
        return answer;
    };
    controller.perform(LiveAction::openFile);
    EXPECT_EQ(message, "Choose an audio file to play into the scope (silently, looping).");
    EXPECT_EQ(model.source(), Vantro::InputSource::demo());
    EXPECT_FALSE(stored()->contains("live.source"));

    answer = "/srv/takes/take 1.wav";
    controller.perform(LiveAction::openFile);
    EXPECT_EQ(model.source(), Vantro::InputSource::file(*answer));
    EXPECT_EQ(stored()->value("live.source").toString(), "demo") << "a file is never restored";
}

TEST_F(LiveModelTest, KeepReferencePassesItsChannel)
{
    LiveController controller(quietHost(), false);
    AppModel& model = controller.model();
    ActionFixtures::captureStep(model, *ActionFixtures::giveRing(model));
    // A reference is a copy of a captured trace, so without a frame the checks below would have
    // nothing to find.
    ASSERT_TRUE(model.engine().acquirer.frame());

    // Channel 1 goes first so that channel and list position differ: references()[0] must hold
    // channel 1.
    controller.perform(LiveAction::keepReference(1));
    controller.perform(LiveAction::keepReference(0));
    ASSERT_EQ(model.references().size(), 2u);
    EXPECT_EQ(model.references()[0].channel, 1);
    EXPECT_EQ(model.references()[1].channel, 0);
}

TEST_F(LiveModelTest, TheMenuQueriesFollowTheInputAndTheBodePoints)
{
    LiveController controller(quietHost(), false);
    AppModel& model = controller.model();
    struct Case {
        InputState state;
        bool second;
    };
    // Only a running input with one channel hides the second. Idle, disconnected and failed inputs
    // keep it, even the disconnected "Mic", which had one channel while running.
    for (const Case& c : std::vector<Case>{{InputState::idle(), true},
                                           {InputState::running("USB", 48000, 2), true},
                                           {InputState::running("Demo signal", 48000, 2), true},
                                           {InputState::running("Mic", 44100, 1), false},
                                           {InputState::disconnected("Mic"), true},
                                           {InputState::failed("No."), true}}) {
        model.setInputState(c.state);
        EXPECT_EQ(controller.hasSecondChannel(), c.second) << c.state.text;
    }
    EXPECT_FALSE(controller.hasBodePoints());
    model.setBodePoints({ScopeKit::BodePoint{}});
    EXPECT_TRUE(controller.hasBodePoints());
}

TEST_F(LiveModelTest, TheSupportFolderNamesWhereTheListsGo)
{
    // The call names no controller, so the folder names outlast this one. They are set before the
    // controller is made, and changed after its block ends so that later controllers don't write
    // to "Elsewhere".
    LiveController::configure("Sonivet", "Elsewhere");
    {
        LiveController controller(quietHost(), true);
        controller.model().setNotice(std::nullopt);
        controller.model().saveSetup("Bench");
    }
    LiveController::configure("Sonivet", "Sonivet");
    EXPECT_TRUE(std::filesystem::exists(data.path() / "Elsewhere" / "Live" / "setups.json"));
}

TEST_F(LiveModelTest, TheSafetyStepsShowLiveAndTheOnboardingAgain)
{
    int shown = 0;
    LiveHost host = quietHost();
    host.show = [&] { ++shown; };
    LiveController controller(host, true);
    // Starts from a finished onboarding, so that the false read below, in the model and in the
    // store, comes from showSafetySteps.
    controller.model().setOnboardingDone(true);
    controller.showSafetySteps();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(controller.model().onboardingDone());
    EXPECT_EQ(stored()->value("live.onboardingDone").toBool(), false);
    EXPECT_TRUE(controller.sheetShown());
    controller.closeSheet();
    EXPECT_FALSE(controller.sheetShown());

    EXPECT_FALSE(controller.fileURL());
    // Takes the path directly, without the panel; the source is then named by the last part of the
    // path, "a.wav" for "/srv/a.wav".
    controller.openFile("/srv/a.wav");
    EXPECT_EQ(controller.fileURL(), std::filesystem::path("/srv/a.wav"));
    EXPECT_EQ(controller.sourceName(), "a.wav");
}

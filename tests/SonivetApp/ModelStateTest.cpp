/*
 * Checks the app model's state: what it loads from the settings store, what its setters write and
 * signal, how a mode switch drives Live, and how calls from Live's host come back to it. stored()
 * opens the same store the model uses, so a test can seed keys before it builds a model and look
 * at them afterwards. The constructor's flag turns persistence on or off. With it on, keys must be
 * seeded first, because loaded values are checked straight after construction. Signal spies count
 * notifications, which tells a silent rewrite from a real change.
 */
#include "ModelFixture.h"

#include <QSignalSpy>

#include <vector>

using namespace SonivetApp;
using SonivetKit::DeliverySpec;
using Vantro::HelpTopic;
using Vantro::LiveHost;

namespace {

using StateTest = ModelTest;

TEST_F(StateTest, AFreshUserStartsWithTheDefaultsAndTheWelcome)
{
    AppModel model(true);
    EXPECT_EQ(model.specID(), DeliverySpec::ebuR128().id);
    EXPECT_FALSE(model.dualMono());
    EXPECT_EQ(model.outputFolder(), std::nullopt);
    EXPECT_EQ(model.welcomeSeen(), 0);
    EXPECT_TRUE(model.showWelcome());
    EXPECT_EQ(model.mode(), Mode::files);
    EXPECT_EQ(model.helpPage(), HelpPage::files(FilesTopic::start));
}

// Ids and modes match case-sensitively: "spotify" and "live" are taken, while "Spotify" and "LIVE"
// fall back to EBU R 128 and Files. The folder is returned as stored; nothing here creates
// "/gone/folder", yet the model still reports it.
TEST_F(StateTest, StoredSettingsAreRead)
{
    struct Case {
        QString preset, mode;
        QVariant folder;
        qint64 welcomeSeen;
        std::string specID;
        Mode expectedMode;
        std::optional<std::filesystem::path> expectedFolder;
    };
    const std::vector<Case> cases = {
        {"spotify", "live", "/srv/Masters", 1, DeliverySpec::spotify().id, Mode::live, "/srv/Masters"},
        {"Spotify", "LIVE", {}, 0, DeliverySpec::ebuR128().id, Mode::files, std::nullopt},
        {"", "files", "/gone/folder", 3, DeliverySpec::ebuR128().id, Mode::files, "/gone/folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset.toStdString() + " " + c.mode.toStdString());
        {
            // All rows share one store, so it is emptied first. Without that, the second row,
            // which writes no folder, would still find "/srv/Masters" from the first. The inner
            // block destroys this QSettings, which writes out pending changes, before the model is
            // built.
            auto store = stored();
            store->clear();
            store->setValue("preset", c.preset);
            store->setValue("mode", c.mode);
            store->setValue("dualMono", true);
            store->setValue("welcomeSeen", c.welcomeSeen);
            // An invalid QVariant stands for a key that was never stored, which must load as no
            // folder.
            if (c.folder.isValid())
                store->setValue("outputFolder", c.folder);
        }
        AppModel model(true);
        EXPECT_EQ(model.specID(), c.specID);
        EXPECT_EQ(model.mode(), c.expectedMode);
        EXPECT_EQ(model.outputFolder(), c.expectedFolder);
        EXPECT_TRUE(model.dualMono());
        EXPECT_EQ(model.welcomeSeen(), c.welcomeSeen);
        // A count of 0 shows the welcome; 1 and 3 do not.
        EXPECT_EQ(model.showWelcome(), c.welcomeSeen < 1);
        // A stored Live mode starts Live with the window.
        EXPECT_EQ(model.live().model().started(), c.expectedMode == Mode::live);
    }
}

TEST_F(StateTest, WithoutPersistenceNoSettingIsReadOrWritten)
{
    // The seeded preset, dual mono, folder and mode all differ from the defaults, so reading any
    // of them would show in the checks below. A stored welcomeSeen of 0 would bring up the
    // welcome, but the model reports 1 and keeps it hidden.
    auto store = stored();
    store->setValue("preset", "spotify");
    store->setValue("dualMono", true);
    store->setValue("outputFolder", "/srv/Masters");
    store->setValue("welcomeSeen", 0);
    store->setValue("mode", "live");
    const auto before = store->allKeys();

    AppModel model(false);
    EXPECT_EQ(model.specID(), DeliverySpec::ebuR128().id);
    EXPECT_FALSE(model.dualMono());
    EXPECT_EQ(model.outputFolder(), std::nullopt);
    EXPECT_EQ(model.welcomeSeen(), 1);
    EXPECT_FALSE(model.showWelcome());
    EXPECT_EQ(model.mode(), Mode::files);

    model.setSpecID("youtube");
    model.setDualMono(true);
    model.setOutputFolder(std::nullopt);
    model.setWelcomeSeen(1);
    model.setMode(Mode::live);
    model.openInLive({});
    // Comparing the keys catches one added or removed, such as the folder's, which setting no
    // folder would remove in a persisting model. An overwritten value leaves the keys alike, so
    // preset and mode are also compared by value.
    EXPECT_EQ(store->allKeys(), before);
    EXPECT_EQ(store->value("preset"), "spotify");
    EXPECT_EQ(store->value("mode"), "live");

    // The settings window reads its tab from the store, so this one is always written.
    model.openSettings("privacy");
    EXPECT_EQ(store->value("settingsTab"), "privacy");
}

// Each persisted setting: setting the value it already has writes the key
// again but tells no observer; a new value tells them once.
TEST_F(StateTest, SettersWriteEveryTimeButNotifyOnlyOnChange)
{
    AppModel model(true);
    struct Case {
        const char* key;
        std::function<void()> setSame, setNew;
        QSignalSpy spy;
    };
    // A QSignalSpy cannot be copied, so the cases sit in a plain array, where each spy is built in
    // place.
    Case cases[] = {
        {"preset", [&] { model.setSpecID(model.specID()); }, [&] { model.setSpecID("atsc-a85"); },
         QSignalSpy(&model, &AppModel::specIDChanged)},
        {"dualMono", [&] { model.setDualMono(false); }, [&] { model.setDualMono(true); },
         QSignalSpy(&model, &AppModel::dualMonoChanged)},
        {"outputFolder", [&] { model.setOutputFolder(std::nullopt); },
         [&] { model.setOutputFolder("/srv/Masters"); }, QSignalSpy(&model, &AppModel::outputFolderChanged)},
        {"welcomeSeen", [&] { model.setWelcomeSeen(0); }, [&] { model.setWelcomeSeen(1); },
         QSignalSpy(&model, &AppModel::welcomeSeenChanged)},
    };
    auto store = stored();
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Overwrites the key behind the model's back. If setSame skipped the write because the
        // model's value is unchanged, "sentinel" would still be there.
        store->setValue(c.key, "sentinel");
        c.setSame();
        EXPECT_EQ(c.spy.count(), 0);
        if (std::string_view(c.key) == "outputFolder")
            EXPECT_FALSE(store->contains(c.key)) << "no folder removes the key";
        else
            EXPECT_NE(store->value(c.key), "sentinel");
        // The second call repeats what has just become the current value, so the count must stay
        // at 1.
        c.setNew();
        c.setNew();
        EXPECT_EQ(c.spy.count(), 1);
    }
    // Reads back through a second model what the first one wrote, which shows that the values
    // reached the store and not just the first model's memory.
    AppModel next(true);
    EXPECT_EQ(next.specID(), "atsc-a85");
    EXPECT_TRUE(next.dualMono());
    EXPECT_EQ(next.outputFolder(), std::filesystem::path("/srv/Masters"));
    EXPECT_EQ(next.welcomeSeen(), 1);
    EXPECT_FALSE(next.showWelcome());

    next.setOutputFolder(std::nullopt);
    EXPECT_FALSE(store->contains("outputFolder"));
    EXPECT_EQ(AppModel(true).outputFolder(), std::nullopt);
}

// setSpecID keeps an unknown id as given, and only currentPreset falls back. Loading differs: a
// stored "Spotify" already comes back from specID as the EBU R 128 id.
TEST_F(StateTest, AnUnknownPresetIdJudgesWithEbuR128)
{
    AppModel model(false);
    model.setSpecID("gone");
    EXPECT_EQ(model.specID(), "gone");
    EXPECT_EQ(model.currentPreset(), DeliverySpec::ebuR128());
    model.setSpecID(DeliverySpec::applePodcasts().id);
    EXPECT_EQ(model.currentPreset(), DeliverySpec::applePodcasts());
}

TEST_F(StateTest, SwitchingModeStartsAndStopsLiveOnce)
{
    AppModel model(true);
    QSignalSpy modeChanges(&model, &AppModel::modeChanged);
    // Setting the current mode does nothing at all, not even a write, unlike the setters above,
    // which store their value every time.
    model.setMode(Mode::files);
    EXPECT_EQ(modeChanges.count(), 0);
    EXPECT_FALSE(stored()->contains("mode"));

    auto& live = model.live();
    model.setMode(Mode::live);
    EXPECT_EQ(stored()->value("mode"), "live");
    EXPECT_TRUE(live.model().started());
    model.setMode(Mode::live);
    EXPECT_TRUE(live.model().started());
    model.setMode(Mode::files);
    EXPECT_EQ(stored()->value("mode"), "files");
    EXPECT_FALSE(live.model().started());
    // Two real changes, Files to Live and back; the repeated calls add none.
    EXPECT_EQ(modeChanges.count(), 2);
    // The controller outlives the switches, so a reference taken once stays valid while the model
    // lives.
    EXPECT_EQ(&model.live(), &live);
}

TEST_F(StateTest, TheFirstModeChangeBuildsTheLiveController)
{
    AppModel model(false);
    // live() has not been called yet, so setMode itself must see to it that there is a controller
    // to start.
    model.setMode(Mode::live);
    EXPECT_TRUE(model.live().model().started());
}

TEST_F(StateTest, AlertsAndRequestsAlwaysNotify)
{
    AppModel model(false);
    QSignalSpy alerts(&model, &AppModel::alertChanged);
    QSignalSpy help(&model, &AppModel::helpRequestChanged);
    QSignalSpy settingsWindow(&model, &AppModel::settingsRequestChanged);
    const AlertInfo alert{QUuid::createUuid(), "Fixed copies", "1 copy written next to the originals."};
    model.setAlert(alert);
    // The same alert with the same id still notifies, and so does clearing an alert that is
    // already cleared: four calls, four signals.
    model.setAlert(alert);
    model.setAlert(std::nullopt);
    model.setAlert(std::nullopt);
    EXPECT_EQ(alerts.count(), 4);

    model.raiseHelpRequest();
    model.raiseHelpRequest();
    model.openSettings("general");
    EXPECT_EQ(help.count(), 2);
    // Requests are counters that go up by one per call, so asking again for the same page still
    // counts as a change.
    EXPECT_EQ(model.helpRequest(), 2);
    EXPECT_EQ(settingsWindow.count(), 1);
    EXPECT_EQ(model.settingsRequest(), 1);
}

TEST_F(StateTest, OpenInLivePlaysTheFirstListedFileAfterSwitching)
{
    const auto first = tone("a.wav"), second = tone("b.wav");
    AppModel model(false);
    model.add({first, second});
    const QUuid a = model.items()[0].id, b = model.items()[1].id;

    auto& live = model.live();
    std::optional<Mode> modeWhenOpened;
    // Records the mode at the moment Live's source changes, which proves the order: the switch
    // comes first, then the file. It stays empty when no listed file matches, as with the random
    // id below.
    QObject::connect(&live.model(), &Vantro::AppModel::sourceChanged, [&] { modeWhenOpened = model.mode(); });
    model.openInLive({QUuid::createUuid()});
    EXPECT_EQ(modeWhenOpened, std::nullopt);
    EXPECT_EQ(model.mode(), Mode::files);

    // The ids are given as b, a, but the list's order decides, so a.wav plays.
    model.openInLive({b, a});
    EXPECT_EQ(modeWhenOpened, Mode::live);
    EXPECT_TRUE(live.model().started());
    EXPECT_EQ(live.model().source(), Vantro::InputSource::file(first));
}

TEST_F(StateTest, OpeningAFileInLiveStoresTheDemoAsLivesSource)
{
    for (bool persist : {true, false}) {
        // Set anew in each round; otherwise the second would find the "demo" that the persisting
        // model left behind.
        stored()->setValue("live.source", "file");
        AppModel model(persist);
        model.live().openFile(folder / "a.wav");
        EXPECT_EQ(stored()->value("live.source"), persist ? "demo" : "file");
    }
}

// The window fills the shell's panels, whichever mode asks.
TEST_F(StateTest, LivesOpenPanelIsTheShells)
{
    AppModel model(false);
    std::string message;
    model.panels.openAudioFile = [&](const std::string& text) -> std::optional<std::filesystem::path> {
        message = text;
        return folder / "a.wav";
    };
    model.live().perform(Vantro::LiveAction::openFile);
    EXPECT_EQ(message, "Choose an audio file to play into the scope (silently, looping).");
    EXPECT_EQ(model.live().model().source(), Vantro::InputSource::file(folder / "a.wav"));
}

TEST_F(StateTest, LivesSavePanelIsTheShells)
{
    AppModel model(false);
    std::string suggested;
    model.panels.save = [&](Desktop::ContentType, const std::string& name) -> std::optional<std::filesystem::path> {
        suggested = name;
        // A name other than the suggested one, so the result can only have come from this panel.
        return folder / "trace.csv";
    };
    const auto chosen = model.live().model().panels.save(Desktop::ContentType::commaSeparatedText, "Sonivet Trace");
    EXPECT_EQ(suggested, "Sonivet Trace");
    EXPECT_EQ(chosen, folder / "trace.csv");
}

TEST_F(StateTest, TheLiveHostReachesTheModelWeakly)
{
    auto model = std::make_unique<AppModel>(false);
    // The host and the panels are copies that outlive the model below, so their calls must cope
    // with its end.
    const LiveHost host = model->live().host();
    // Live's panels are the shell's too, and as weakly held.
    const Desktop::Panels livePanels = model->live().model().panels;
    QSignalSpy help(model.get(), &AppModel::helpRequestChanged);
    QSignalSpy settingsWindow(model.get(), &AppModel::settingsRequestChanged);

    host.help(HelpTopic::safety);
    EXPECT_EQ(model->helpPage(), HelpPage::live(HelpTopic::safety));
    EXPECT_EQ(help.count(), 1);
    host.settings();
    EXPECT_EQ(settingsWindow.count(), 1);
    EXPECT_EQ(stored()->value("settingsTab"), "live");
    model->setSpecID(DeliverySpec::youtube().id);
    // The preset was set after the host was taken, so the host asks the model at each call.
    EXPECT_EQ(host.spec(), DeliverySpec::youtube());
    host.show();
    EXPECT_EQ(model->mode(), Mode::live);

    model.reset();
    host.help(HelpTopic::bode);
    host.settings();
    host.show();
    // YouTube was chosen before the model went, so EBU R 128 is the fallback and not a remembered
    // value.
    EXPECT_EQ(host.spec(), DeliverySpec::ebuR128());
    EXPECT_EQ(livePanels.openAudioFile("Choose"), std::nullopt);
    EXPECT_EQ(livePanels.save(Desktop::ContentType::png, "a.png"), std::nullopt);
}

TEST(HelpPage, EqualityAndHashingFollowCaseAndTopic)
{
    // FilesTopic::live and HelpTopic::safety share a position but not a case.
    const HelpPage pages[] = {HelpPage::files(FilesTopic::start), HelpPage::files(FilesTopic::keys),
                              HelpPage::live(HelpTopic::start), HelpPage::live(HelpTopic::keys)};
    // Start and keys occur in both cases. Were the case left out of equality, the four pages would
    // shrink to two in the set.
    QSet<HelpPage> set;
    for (const auto& page : pages)
        set.insert(page);
    EXPECT_EQ(set.size(), 4);
    EXPECT_TRUE(set.contains(HelpPage::live(HelpTopic::keys)));
    EXPECT_NE(HelpPage::files(FilesTopic::start), HelpPage::live(HelpTopic::start));
}

} // namespace

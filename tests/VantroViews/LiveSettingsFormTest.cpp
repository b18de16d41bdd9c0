/*
 * Drives the Live settings form through simulated clicks and model changes, and compares what the
 * widgets show with what the model holds and what the settings store keeps. The fixture points
 * settings and data at temporary folders before it makes the controller, whose model the tests
 * work on. The first test loads null sinks into a sound server to get real devices, while the
 * others set devices, profiles or flags in the model directly. The last one renders the tab in a
 * light and a dark palette for screenshots.
 */
#include "tests/support/Palettes.h"

#include "Vantro/Controls/Inspector/SwitchToggle.h"
#include "Vantro/Controls/LiveSettingsForm.h"
#include "Vantro/Controls/LiveSettingsTab.h"
#include "Vantro/Model/LiveController.h"

#include "Platform/Desktop/PathText.h"
#include "Platform/Desktop/Settings.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/PulseServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <tuple>

using ScopeKit::CalibrationProfile;
using ScopeKit::ChannelCalibration;
using Vantro::AppModel;
using Vantro::AudioDevice;
using Vantro::InputSource;
using Vantro::LiveSettingsForm;
using Vantro::Sheet;
using TestSupport::PulseServer;

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A Live controller that persists into folders of the test's own.
class LiveSettingsFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both formats are redirected, so the store lands in the temporary folder whichever of the
        // two it uses. This comes before the controller is made, because setPath does not affect
        // QSettings objects that already exist.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, Desktop::pathText(settings.path()));
        // Kept so that TearDown can put the variable back for tests that follow in the same
        // process.
        dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().c_str());
        controller = std::make_unique<Vantro::LiveController>(Vantro::LiveHost(), true);
    }

    void TearDown() override
    {
        // The controller goes while XDG_DATA_HOME still points at the temporary folder, so
        // anything it writes on the way out stays there.
        controller->shutdown();
        controller.reset();
        qputenv("XDG_DATA_HOME", dataHome);
    }

    AppModel& model() { return controller->model(); }
    // Reads the store instead of asking the model, so a check sees what was persisted and not just
    // what is held in memory.
    static QVariant stored(const char* key) { return Desktop::Settings::store()->value(key); }

    // Both folders are declared before the controller: members are destroyed in reverse order, so
    // the folders outlive it.
    TestSupport::TempDir settings;
    TestSupport::TempDir data;
    QByteArray dataHome;
    std::unique_ptr<Vantro::LiveController> controller;
};

QStringList entries(const QComboBox& picker)
{
    QStringList texts;
    for (int i = 0; i < picker.count(); ++i)
        texts << picker.itemText(i);
    return texts;
}

// Picks the entry as a user does: opens the list and clicks it.
void choose(QComboBox& picker, int index)
{
    // A failed ASSERT leaves this helper only; the test that called it carries on with its next
    // line.
    ASSERT_GE(index, 0);
    picker.showPopup();
    QAbstractItemView* list = picker.view();
    // The list opens in a popup window of its own, and a click sent before that window is exposed
    // could miss the entry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex item = list->model()->index(index, 0);
    // An entry below the visible part has its rectangle outside the viewport, so a click at its
    // centre would hit nothing.
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    // The closed list is the sign that the click was taken; returning sooner could leave the popup
    // over the next step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
}

// The indices of the entries that read `text`.
std::vector<int> entriesNamed(const QComboBox& picker, const QString& text)
{
    // Returns all matches, since two devices may share a name and findText() would give one index
    // only. An empty result means the name is not offered.
    std::vector<int> found;
    for (int i = 0; i < picker.count(); ++i) {
        if (picker.itemText(i) == text)
            found.push_back(i);
    }
    return found;
}

// The calibration section's rows as (label, value), top to bottom.
std::vector<std::pair<QString, QString>> rows(const QGroupBox& section)
{
    std::vector<std::pair<QString, QString>> found;
    const QLayout* layout = section.layout();
    for (int i = 0; i < layout->count(); ++i) {
        // Items that hold no form layout give a null pointer here, and the condition of the inner
        // loop then skips them.
        const auto* form = qobject_cast<const QFormLayout*>(layout->itemAt(i)->layout());
        for (int row = 0; form && row < form->rowCount(); ++row) {
            // Counts on a QLabel in both the label and the field place of each row.
            const auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            const auto* value = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
            // Device names may contain markup. As plain text "<b>" shows as typed, where QLabel's
            // default would guess the format and might render it.
            EXPECT_EQ(value->textFormat(), Qt::PlainText);
            found.emplace_back(label->text(), value->text());
        }
    }
    return found;
}

QString title(QGroupBox& section)
{
    // Asks the accessibility interface, as a group box takes a single "&" in its title for a
    // mnemonic mark. The accessible name is the text with such marks resolved, so a name with "&"
    // can be compared as it stands.
    return QAccessible::queryAccessibleInterface(&section)->text(QAccessible::Name);
}

CalibrationProfile profile(const QString& id, const QString& deviceName, std::vector<ChannelCalibration> channels)
{
    // The date is the moment of the call; the checks here rest on ids, names and channels alone.
    return {id, deviceName, std::move(channels), QDateTime::currentDateTimeUtc()};
}

bool hasDevice(const std::vector<AudioDevice>& devices, const std::string& uid)
{
    // Compares uids, as names may repeat between devices.
    return std::ranges::find(devices, uid, &AudioDevice::uid) != devices.end();
}

} // namespace

// Two sinks of one name stay two entries, each choosing its own device; a file
// that plays is the input's last entry until another input is chosen.
TEST_F(LiveSettingsFormTest, PickersOfferTheDevicesLiveReadAndWriteTheChoice)
{
    PulseServer& server = PulseServer::shared();
    // The "&" and the tags are there on purpose: an entry that took the one for a mnemonic or
    // rendered the others would no longer equal this name.
    const std::string name = "Bench&<b>Scope</b>";
    // The two sinks differ in uid only, and the uids are what later tells the entries apart. The
    // returned module numbers are needed to unload the sinks further down.
    const int first = server.loadNullSink("bench_a", 48000, 2, name);
    const int second = server.loadNullSink("bench_b", 48000, 2, name);
    TestSupport::TempDir folder;
    TestSupport::soxSine(folder / "tone.wav", 2, 1, -20, {});

    LiveSettingsForm form(*controller);
    form.show();
    QComboBox& input = *form.inputPicker();
    QComboBox& output = *form.outputPicker();
    EXPECT_EQ(entries(input), QStringList{"Demo signal"}) << "Live was never active";
    EXPECT_EQ(entries(output), QStringList{"This computer’s default output"});
    EXPECT_EQ(input.currentIndex(), 0);
    EXPECT_EQ(output.currentIndex(), 0);

    controller->openFile(folder / "tone.wav");
    controller->start();
    // Starting is not finished when start() returns, so the test waits for both the running file
    // and the device list. Only bench_b is awaited; the counts of two below confirm that bench_a
    // is listed as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().inputState().isRunning() && hasDevice(model().devices(), "bench_b"); }));
    const QString bench = QString::fromStdString(name);
    // PulseAudio gives every sink a monitor source, so each null sink adds one entry to the output
    // picker and one "Monitor of" entry to the input picker.
    const QString monitor = "Monitor of " + bench;
    ASSERT_EQ(entriesNamed(output, bench).size(), 2u) << entries(output).join(", ").toStdString();
    ASSERT_EQ(entriesNamed(input, monitor).size(), 2u) << entries(input).join(", ").toStdString();
    EXPECT_EQ(input.currentText(), "tone.wav");
    EXPECT_EQ(input.currentIndex(), input.count() - 1);

    // A set shows whether the entries of one name lead to different devices: had both chosen the
    // same sink, it would hold one uid and fail the comparison after the loop.
    std::set<std::string> chosen;
    for (int index : entriesNamed(output, bench)) {
        choose(output, index);
        ASSERT_TRUE(model().outputDeviceUID());
        chosen.insert(*model().outputDeviceUID());
        EXPECT_EQ(stored("live.outputDevice").toString().toStdString(), *model().outputDeviceUID());
        // Choosing must leave the list in place, as the loop goes on with indices collected before
        // the first choice.
        EXPECT_EQ(output.currentIndex(), index);
    }
    EXPECT_EQ(chosen, (std::set<std::string>{"bench_a", "bench_b"}));

    // Entry 0 is the demo signal. Choosing it stops the file, whose entry then goes; the monitors
    // are looked up again after that.
    choose(input, 0);
    EXPECT_EQ(model().source(), InputSource::demo());
    EXPECT_EQ(stored("live.source").toString(), "demo");
    EXPECT_FALSE(entries(input).contains("tone.wav")) << "the file no longer plays";
    chosen.clear();
    for (int index : entriesNamed(input, monitor)) {
        choose(input, index);
        chosen.insert(model().source().uid);
        EXPECT_EQ(stored("live.source").toString().toStdString(), model().source().uid);
    }
    EXPECT_EQ(chosen, (std::set<std::string>{"bench_a.monitor", "bench_b.monitor"}));

    // Both chosen devices go: the pickers select nothing and write nothing.
    const InputSource source = model().source();
    // Source and device are copied before the sinks go. The model has to keep the vanished choice
    // even though neither picker has an entry left to select for it.
    const auto device = model().outputDeviceUID();
    server.unloadModule(first);
    server.unloadModule(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hasDevice(model().devices(), "bench_a") && !hasDevice(model().devices(), "bench_b"); }));
    EXPECT_TRUE(entriesNamed(output, bench).empty());
    EXPECT_EQ(input.currentIndex(), -1);
    EXPECT_EQ(output.currentIndex(), -1);
    EXPECT_EQ(model().source(), source);
    EXPECT_EQ(model().outputDeviceUID(), device);

    // Entry 0 is the default output, and it is stored as an absence: the model's uid becomes
    // nullopt and the key is removed. The choice also has to work from a picker that has nothing
    // selected.
    choose(output, 0);
    EXPECT_EQ(model().outputDeviceUID(), std::nullopt);
    EXPECT_FALSE(Desktop::Settings::store()->contains("live.outputDevice"));
}

// Allowing full level moves the generator's level cap at once, which the
// generator's level slider ends at; the model's own changes move the switch.
TEST_F(LiveSettingsFormTest, FullLevelSwitchLiftsTheCapAtOnce)
{
    ScopeKit::ScopeSetup setup = model().setup();
    // Asks for 0 dB, more than the cap lets through, so the posted command shows the cap itself:
    // −6 while full level is off and 0 once it is allowed. A level below −6 would look the same
    // either way.
    setup.generator.levelDB = 0;
    model().setSetup(setup);
    LiveSettingsForm form(*controller);
    form.show();
    Vantro::SwitchToggle& toggle = *form.fullLevelSwitch();
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(model().generatorRenderer().postedCommand().settings.levelDB, -6);

    // Counts changes to catch an echo: two clicks make 2, the direct change at the end makes 3,
    // and a number above that would come from the switch writing its synced state back.
    QSignalSpy changes(&model(), &AppModel::allowFullLevelChanged);
    // The switch starts off, so the first click turns it on and the second off; model, store and
    // posted level must agree after each.
    for (bool on : {true, false}) {
        QTest::mouseClick(&toggle, Qt::LeftButton);
        EXPECT_EQ(model().allowFullLevel(), on);
        EXPECT_EQ(stored("live.allowFullLevel").toBool(), on);
        EXPECT_EQ(model().generatorRenderer().postedCommand().settings.levelDB, on ? 0 : -6);
    }
    EXPECT_EQ(changes.count(), 2);

    // This change starts in the model and not in the switch, which has to follow it.
    model().setAllowFullLevel(true);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(changes.count(), 3) << "the sync writes nothing back";
}

// The switch warns while the warning is not accepted; switched on again, the
// warning comes back before the generator plays into a device.
TEST_F(LiveSettingsFormTest, WarnSwitchIsTheInverseOfTheAcceptedWarning)
{
    LiveSettingsForm form(*controller);
    form.show();
    Vantro::SwitchToggle& toggle = *form.warnSwitch();
    // Nothing is stored yet, so the warning is not accepted and its inverse, the switch, starts
    // on.
    EXPECT_TRUE(toggle.isChecked());

    // The two clicks trace the inversion: switched off, the accepted flag becomes true in model
    // and store; switched on again, it becomes false.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(model().generatorWarningAccepted());
    EXPECT_EQ(stored("live.generatorWarningAccepted").toBool(), true);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(model().generatorWarningAccepted());
    EXPECT_EQ(stored("live.generatorWarningAccepted").toBool(), false);

    // With a device as the source and the warning not accepted, turning the generator on only
    // raises the sheet; the generator itself stays off.
    model().setSource(InputSource::device("mic"));
    model().turnGenerator(true);
    EXPECT_EQ(model().sheet(), Sheet::generatorWarning(false));
    EXPECT_FALSE(model().generatorOn());

    model().setGeneratorWarningAccepted(true);
    EXPECT_FALSE(toggle.isChecked()) << "the switch follows the model";
}

// The current source's two channels with their probes, then every other
// device's profile by name, then id, both channels in volts or FS.
TEST_F(LiveSettingsFormTest, CalibrationSectionNamesTheSourceAndListsTheOthers)
{
    // A channel without a calibration: no voltage, so it reads as FS, and a probe factor of 1.
    const ChannelCalibration fs{std::nullopt, 1};
    // The two "Alpha" profiles differ by id, so usb.b ("FS · 30.0 V") must come before usb.c
    // ("2.00 mV · FS"). usb.c has one channel only, and its missing second one reads as FS. The
    // probe factor of 10 in usb.b does not show, as the rows of other devices leave probes out.
    model().setProfiles({
        {"demo", profile("demo", "Demo signal", {{1.5, 10}, {std::nullopt, 100}})},
        {"usb.z", profile("usb.z", "Zeta <b>2</b>", {{1.5, 1}, fs})},
        {"usb.c", profile("usb.c", "Alpha", {{0.002, 1}})},
        {"usb.b", profile("usb.b", "Alpha", {fs, {30, 10}})},
    });
    // The connected device has another name than its stored profile. The title takes the device's
    // "Zeta & <b>Co</b>", while the list of others shows the profile's "Zeta <b>2</b>".
    AudioDevice zeta;
    zeta.uid = "usb.z";
    zeta.name = "Zeta & <b>Co</b>";
    zeta.inputChannels = 2;
    model().setDevices({zeta});
    LiveSettingsForm form(*controller);
    QGroupBox& section = *form.calibrationSection();

    using Rows = std::vector<std::pair<QString, QString>>;
    // Each case leaves the source's own profile out of the list below its channels. A file shows
    // the demo signal's values, and "Demo signal" is missing from its list too. A device with
    // neither a profile nor an entry in the device list is titled "Audio input", reads as
    // uncalibrated and has all four profiles below it.
    const struct {
        InputSource source;
        QString title;
        Rows rows;
    } cases[] = {
        {InputSource::demo(),
         "Calibration: Demo signal",
         {{"Channel 1", "1.50 V peak at full scale, ×10.0"},
          {"Channel 2", "Not calibrated (FS), ×100"},
          {"Alpha", "FS · 30.0 V"},
          {"Alpha", "2.00 mV · FS"},
          {"Zeta <b>2</b>", "1.50 V · FS"}}},
        {InputSource::device("usb.z"),
         "Calibration: Zeta & <b>Co</b>",
         {{"Channel 1", "1.50 V peak at full scale, ×1.00"},
          {"Channel 2", "Not calibrated (FS), ×1.00"},
          {"Alpha", "FS · 30.0 V"},
          {"Alpha", "2.00 mV · FS"},
          {"Demo signal", "1.50 V · FS"}}},
        {InputSource::device("never.calibrated"),
         "Calibration: Audio input",
         {{"Channel 1", "Not calibrated (FS), ×1.00"},
          {"Channel 2", "Not calibrated (FS), ×1.00"},
          {"Alpha", "FS · 30.0 V"},
          {"Alpha", "2.00 mV · FS"},
          {"Demo signal", "1.50 V · FS"},
          {"Zeta <b>2</b>", "1.50 V · FS"}}},
        {InputSource::file("/music/take & two.wav"),
         "Calibration: take & two.wav",
         {{"Channel 1", "1.50 V peak at full scale, ×10.0"},
          {"Channel 2", "Not calibrated (FS), ×100"},
          {"Alpha", "FS · 30.0 V"},
          {"Alpha", "2.00 mV · FS"},
          {"Zeta <b>2</b>", "1.50 V · FS"}}},
    };
    // One form goes through all the cases, so each also checks that the rows of the source before
    // it are gone.
    for (const auto& c : cases) {
        model().selectSource(c.source);
        EXPECT_EQ(title(section), c.title);
        EXPECT_EQ(rows(section), c.rows) << c.title.toStdString();
    }

    // A new calibration shows at once.
    model().selectSource(InputSource::demo());
    // Channels count from 0, so this is "Channel 2", which read "Not calibrated (FS), ×100" until
    // now. 0.5 V is below one volt and shows as 500 mV.
    model().storeCalibration(1, {0.5, 1});
    EXPECT_EQ(rows(section)[1].second, "500 mV peak at full scale, ×1.00");
}

// Fills the model with devices, profiles and choices, then takes one picture of the whole tab for
// each palette.
TEST_F(LiveSettingsFormTest, Pictures)
{
    std::vector<AudioDevice> devices;
    // Only the first entry spells out std::tuple; the list's type is deduced from it, which lets
    // the others be plain braces. One name appears as an input and as an output under two uids.
    for (auto [uid, name, inputs, outputs] : {std::tuple{"usb.in", "Scarlett 2i2 USB", 2, 0},
                                              {"usb.out", "Scarlett 2i2 USB", 0, 2},
                                              {"hdmi.out", "HDMI / DisplayPort 1", 0, 2},
                                              {"mic", "Built-in Audio Analog Stereo", 2, 0}}) {
        AudioDevice device;
        device.uid = uid;
        device.name = name;
        device.inputChannels = inputs;
        device.outputChannels = outputs;
        devices.push_back(device);
    }
    model().setDevices(devices);
    model().setProfiles({
        {"usb.in", profile("usb.in", "Scarlett 2i2 USB", {{1.55, 10}, {std::nullopt, 1}})},
        {"demo", profile("demo", "Demo signal", {{2, 1}, {2, 1}})},
        {"mic", profile("mic", "Built-in Audio Analog Stereo", {{0.0775, 1}})},
    });
    model().selectSource(InputSource::device("usb.in"));
    model().setOutputDevice("usb.out");
    model().setAllowFullLevel(true);
    for (const auto& [palette, name] : {std::pair{TestSupport::lightPalette(), "livesettings-light"},
                                        std::pair{TestSupport::darkPalette(), "livesettings-dark"}}) {
        // Declared before the tab, so the tab is built under this palette and destroyed before the
        // scope ends.
        TestSupport::PaletteScope theme(palette);
        Vantro::LiveSettingsTab tab(*controller);
        tab.resize(540, 620);
        tab.show();
        TestSupport::screenshot(tab, name);
    }
}

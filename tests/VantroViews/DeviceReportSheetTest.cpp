/*
 * Opens the device report over a model that talks to a test PulseAudio server, and compares the
 * sheet with the model's device list. The fixture reduces the sheet to plain data: each card
 * becomes a list of its texts, found by its first line, and pickers are found by name. The tests
 * change the model or work the controls and then read the sheet again, waiting where the answer
 * comes through the main loop. Those that replace the device list by hand stop the model first, so
 * that its own watch of the server does not interfere.
 */
#include "CardProbe.h"
#include "ServerSheetTest.h"
#include "ShownTexts.h"

#include "Vantro/Audio/CoreAudioError.h"
#include "Vantro/Audio/LiveInput.h"
#include "Vantro/Components/SelectableLabel.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Sheets/DeviceCard.h"
#include "Vantro/Sheets/DeviceReportSheet.h"

#include "Platform/Desktop/Settings.h"
#include "tests/support/Palettes.h"
#include "tests/support/PulseServer.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <pulse/def.h>

#include <algorithm>
#include <optional>

using CardProbe::items;
using CardProbe::named;
using CardProbe::pick;
using TestSupport::PulseServer;
using Vantro::AudioDevice;
using Vantro::DeviceCard;
using Vantro::InputSource;
using Vantro::Sheet;
using Vantro::SheetHost;

namespace {

// The helpers look the cards and pickers up again on each call, since the cards follow the device
// list and may change between two checks.
class DeviceReportTest : public ServerSheetTest {
protected:
    SheetHost& openReport() { return open(Sheet::deviceReport()); }

    // The shown texts of each card the sheet shows, in order.
    std::vector<QStringList> cards() const
    {
        std::vector<QStringList> texts;
        // findChildren also returns hidden cards. isVisibleTo asks whether a card would show if
        // the sheet did, so the answer does not depend on the sheet being on screen.
        for (DeviceCard* card : host->findChildren<DeviceCard*>())
            if (card->isVisibleTo(host.get()))
                texts.push_back(TestViews::shownTexts(*card));
        return texts;
    }

    // The shown texts of the card whose first line is `name`; none without one.
    std::optional<QStringList> card(const QString& name) const
    {
        for (const QStringList& texts : cards())
            if (!texts.isEmpty() && texts.first() == name)
                return texts;
        return std::nullopt;
    }

    // How many cards carry the "In use" mark.
    int inUseCount() const
    {
        const auto all = cards();
        return int(std::count_if(all.begin(), all.end(), [](const QStringList& t) { return t.contains("In use"); }));
    }

    QComboBox* picker(const QString& name) const { return named<QComboBox>(*host, name); }
    // The picker is hidden, not removed, when no listed device is in use, so it must be found in
    // either state; its visibility stands for the whole settings part.
    bool settingsShown() const { return picker("Sample rate")->isVisibleTo(host.get()); }
};

// The mono bench's name holds tags and an entity on purpose: a label that took it for rich text
// would swallow the tags and show a bare ampersand.
const QString monitorOfMono = QString("Monitor of ") + "<b>Bench</b> &amp; Co";
const QString monitorOfStereo = "Monitor of Stereo bench";

// Names come from the server and show as typed; lines are plain text the user
// can select; only the card of the source Live listens to carries "In use".
TEST_F(DeviceReportTest, CardsShowEachDeviceAsTypedAndMarkTheOneInUse)
{
    SheetHost& sheet = openReport();
    EXPECT_EQ(sheet.windowTitle(), "Audio Devices");
    EXPECT_EQ(sheet.width(), 640);
    // A sink and its monitor are separate devices, so each bench gives two cards.
    ASSERT_EQ(cards().size(), model().devices().size());
    EXPECT_EQ(card(monoName), (QStringList{monoName, "Virtual · 0 in, 1 out · 48.0 kHz", "Rates: 48.0 kHz"}));
    // The note about a mono input depends on the inputs: the monitor has one and carries it, the
    // sink it listens to has none and does not.
    EXPECT_EQ(card(monitorOfMono), (QStringList{monitorOfMono, "Virtual · 1 in, 0 out · 48.0 kHz", "Rates: 48.0 kHz",
                                                "Mono input: one channel only."}));
    EXPECT_EQ(card(monitorOfStereo),
              (QStringList{monitorOfStereo, "Virtual · 2 in, 0 out · 48.0 kHz", "Rates: 48.0 kHz"}));
    for (DeviceCard* device : sheet.findChildren<DeviceCard*>()) {
        for (auto* line : device->findChildren<Vantro::SelectableLabel*>()) {
            EXPECT_EQ(line->textFormat(), Qt::PlainText);
            EXPECT_TRUE(line->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
    }

    // The demo, a file and a device that is not in the list must leave every card unmarked and the
    // settings hidden. The sheet stays open throughout, so each case also proves that the mark of
    // the case before has gone.
    const struct {
        const char* name;
        InputSource source;
        std::optional<QString> inUse; // the card marked, and the title of the settings
        bool secondChannel;
    } cases[] = {
        {"demo", InputSource::demo(), std::nullopt, false},
        {"stereo", monitor(stereoSink), monitorOfStereo, true},
        {"mono", monitor(monoSink), monitorOfMono, false},
        {"file", InputSource::file("/music/take 1.flac"), std::nullopt, false},
        {"unplugged", InputSource::device("not_plugged_in"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model().selectSource(c.source);
        EXPECT_EQ(inUseCount(), c.inUse ? 1 : 0);
        EXPECT_EQ(settingsShown(), c.inUse.has_value());
        if (!c.inUse)
            continue;
        EXPECT_TRUE(card(*c.inUse)->contains("In use"));
        EXPECT_TRUE(TestViews::shownTexts(sheet).contains(*c.inUse + " settings"));
        EXPECT_EQ(items(*picker("Sample rate")), QStringList{"48.0 kHz"});
        EXPECT_EQ(picker("Sample rate")->currentText(), "48.0 kHz");
        // The picker offers one item for each input of the device: two for the stereo monitor, one
        // for the mono monitor, where the picker for channel 2 is hidden as well.
        EXPECT_EQ(items(*picker("Channel 1 is")).size(), c.secondChannel ? 2 : 1);
        EXPECT_EQ(picker("Channel 1 is")->currentText(), "Input 1");
        EXPECT_EQ(picker("Channel 2 is")->isVisibleTo(&sheet), c.secondChannel);
    }

    EXPECT_EQ(CardProbe::unnamedFocusable(sheet), QStringList{});
    press(Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible()) << "Return presses Done";
    // Done closes the sheet with the Rejected result; the pickers store their choice when used, so
    // nothing hangs on the result.
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

TEST_F(DeviceReportTest, PickersStoreTheInputChannelsAndRestartTheInput)
{
    listenTo(stereoSink);
    SheetHost& sheet = openReport();
    // The pairs count inputs from zero and the rows build on each other. From Input 1 and Input 2,
    // {0, 1}, choosing Input 2 for channel 1 gives {1, 1}; choosing Input 1 for channel 2 then
    // gives {1, 0}.
    const struct {
        const char* picker;
        const char* input;
        Vantro::AppModel::Pair pair;
    } choices[] = {
        {"Channel 1 is", "Input 2", {1, 1}},
        {"Channel 2 is", "Input 1", {1, 0}},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.picker);
        // Taken before the pick, because the old input may still be running right after it:
        // waiting for isRunning() alone could pass before the restart. A different ring shows that
        // the restart has happened.
        const auto ring = model().engine().ring();
        pick(*picker(choice.picker), choice.input);
        EXPECT_EQ(model().inputChannels(), choice.pair);
        EXPECT_EQ(Desktop::Settings::store()->value("live.inputChannels").toList(),
                  (QVariantList{choice.pair.first, choice.pair.second}));
        ASSERT_TRUE(waitFor([&] { return model().engine().ring() != ring && model().inputState().isRunning(); }))
            << "the input restarts";
        // Asks the running input itself, so that a choice which is stored but never reaches the
        // capture fails here.
        EXPECT_EQ(model().live()->channelMap(), (Vantro::InputChannelMap{choice.pair.first, choice.pair.second}));
        EXPECT_EQ(picker("Channel 1 is")->currentText(), QString("Input %1").arg(choice.pair.first + 1));
        EXPECT_EQ(picker("Channel 2 is")->currentText(), QString("Input %1").arg(choice.pair.second + 1));
    }
    EXPECT_TRUE(sheet.isVisible());
}

// With Live's own watch of the server off, only Refresh reads the list again.
TEST_F(DeviceReportTest, RefreshReadsTheDevicesAgain)
{
    // Selected before the device exists: once Refresh lists it, its card must be marked and its
    // settings shown without a second selection.
    model().selectSource(monitor("bench_late"));
    model().stop();
    SheetHost& sheet = openReport();
    PulseServer& server = PulseServer::shared();
    const int late = server.loadNullSink("bench_late", 44100, 2, "Late bench");
    // Gives an unasked update time to arrive, so that the missing card below means more than
    // having looked too early.
    QTest::qWait(100);
    EXPECT_FALSE(card("Monitor of Late bench"));
    button("Refresh")->click();
    // The list answers through the main loop, not within the click.
    ASSERT_TRUE(waitFor([&] { return bool(card("Monitor of Late bench")); }));
    EXPECT_EQ(card("Late bench")->at(1), "Virtual · 0 in, 2 out · 44.1 kHz");
    EXPECT_TRUE(card("Monitor of Late bench")->contains("In use"));
    EXPECT_TRUE(settingsShown());
    EXPECT_EQ(picker("Sample rate")->currentText(), "44.1 kHz");

    // The source stays selected while its device goes away, so the refreshed list must lose the
    // card, the mark and the settings together.
    server.unloadModule(late);
    QTest::qWait(100);
    button("Refresh")->click();
    EXPECT_TRUE(waitFor([&] { return !card("Monitor of Late bench"); }));
    EXPECT_EQ(inUseCount(), 0) << "the source is gone from the list";
    EXPECT_FALSE(settingsShown());
    EXPECT_EQ(cards().size(), model().devices().size());

    // Empties only the model's list. The server still has its devices, so Refresh has to bring the
    // cards back and take the message away.
    model().setDevices({});
    EXPECT_TRUE(cards().empty());
    EXPECT_TRUE(TestViews::shownTexts(sheet).contains("No audio devices found."));
    button("Refresh")->click();
    EXPECT_TRUE(waitFor([&] { return !cards().empty(); }));
    EXPECT_FALSE(TestViews::shownTexts(sheet).contains("No audio devices found."));
    EXPECT_TRUE(sheet.isVisible());
}

// The server runs a device at one rate; the list is made to offer another,
// which the server then refuses.
TEST_F(DeviceReportTest, ARefusedRateLeavesItsTextInTheNotice)
{
    model().selectSource(monitor(stereoSink));
    model().stop();
    // PulseAudio names the source that listens to a sink after the sink, with ".monitor" added.
    const std::string stereoUID = std::string(stereoSink) + ".monitor";
    ASSERT_TRUE(waitFor([&] { return std::ranges::count(model().devices(), stereoUID, &AudioDevice::uid) > 0; }));
    // A copy: the change below takes effect only when the whole list is handed back with
    // setDevices.
    std::vector<AudioDevice> devices = model().devices();
    auto stereo = std::ranges::find(devices, std::string(stereoSink) + ".monitor", &AudioDevice::uid);
    ASSERT_NE(stereo, devices.end());
    stereo->sampleRates = {44100, 48000};
    model().setDevices(devices);
    SheetHost& sheet = openReport();
    QComboBox& rate = *picker("Sample rate");
    EXPECT_EQ(items(rate), (QStringList{"44.1 kHz", "48.0 kHz"}));

    // Tried first, while no refusal has left a notice that would hide the result of this step.
    pick(rate, "48.0 kHz");
    EXPECT_EQ(model().notice(), std::nullopt) << "the rate it runs at is accepted";
    pick(rate, "44.1 kHz");
    // Builds the expected text from the server's "not supported" code with the model's own
    // function, so the test does not depend on the full wording; the prefix check below makes sure
    // that the text names the operation.
    const auto refused = Vantro::CoreAudioError::errorDescription("Setting the sample rate", PA_ERR_NOTSUPPORTED);
    EXPECT_EQ(model().notice(), QString::fromStdString(refused));
    EXPECT_TRUE(model().notice()->startsWith("Setting the sample rate"));
    EXPECT_EQ(rate.currentText(), "48.0 kHz") << "the list's rate, unchanged";
    EXPECT_TRUE(sheet.isVisible());
}

// The mono bench's own card renamed at length, to show how a name wraps.
TEST_F(DeviceReportTest, Pictures)
{
    listenTo(monoSink);
    // Stopped so that the model's watch of the server does not replace the renamed list before the
    // pictures are taken.
    model().stop();
    std::vector<AudioDevice> devices = model().devices();
    auto bench = std::ranges::find(devices, std::string(monoSink), &AudioDevice::uid);
    ASSERT_NE(bench, devices.end());
    bench->name = "Analog Stereo Output of the USB Measurement Interface on the Bench by the Window, Second Unit";
    model().setDevices(devices);
    for (const auto& [palette, theme] :
         {std::pair{TestSupport::lightPalette(), "light"}, std::pair{TestSupport::darkPalette(), "dark"}}) {
        // Set before the sheet opens, so the sheet is built under this palette, and put back at
        // the end of each pass.
        const TestSupport::PaletteScope scope(palette);
        SheetHost& sheet = openReport();
        auto notes = sheet.findChildren<Vantro::SelectableLabel*>();
        auto note = std::ranges::find(notes, QString("Mono input: one channel only."), &QLabel::text);
        ASSERT_NE(note, notes.end());
        // The warning colour has a variant for each palette, so the note is compared with the one
        // resolved for the palette in force.
        EXPECT_EQ((*note)->palette().color(QPalette::WindowText), Vantro::Theme::warningColor().in(palette)) << theme;
        TestSupport::screenshot(sheet, std::string("device-report-") + theme);
    }
}

} // namespace

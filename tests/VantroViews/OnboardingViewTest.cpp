#include "DemoModel.h"

#include "Platform/Desktop/Settings.h"
#include "Platform/Desktop/ChoiceCard.h"
#include "Vantro/Sheets/OnboardingView.h"
#include "Vantro/Sheets/SheetHost.h"
#include "Vantro/Sheets/StepHeader.h"
#include "tests/support/Palettes.h"
#include "tests/support/PulseServer.h"
#include "tests/support/Screenshot.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

using Vantro::InputSource;
using Vantro::OnboardingView;
using Vantro::Sheet;
using Vantro::SheetHost;
using TestSupport::PulseServer;

namespace {

const QString noInputs = "No audio inputs found. Showing the demo signal.";

QVariant storedSetting(const char* key)
{
    return Desktop::Settings::store()->value(key);
}

// A sheet over a window of its own, opened as the root view opens one.
struct OpenSheet {
    QWidget window;
    SheetHost host;
    QSignalSpy finished{&host, &QDialog::finished};

    OpenSheet(Vantro::AppModel& model, const Sheet& sheet) : host(model, sheet, &window)
    {
        window.resize(800, 600);
        window.show();
        host.open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    OnboardingView& view() { return *host.findChild<OnboardingView*>(); }

    // A key typed where the focus is, which passes it up to the dialog unless it takes it.
    void press(Qt::Key key)
    {
        QWidget* focus = host.focusWidget();
        QTest::keyClick(focus ? focus : &host, key);
    }

    // What the window's close button sends: a close event from the window system.
    void closeButton()
    {
        QCloseEvent event;
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(&host, &event);
    }

    // Ticks the safety step on the way to the last step.
    void toLastStep()
    {
        QTest::mouseClick(view().continueButton(), Qt::LeftButton);
        QTest::mouseClick(view().understoodBox(), Qt::LeftButton);
        QTest::mouseClick(view().continueButton(), Qt::LeftButton);
        ASSERT_EQ(view().page(), 2);
    }
};

QString accessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

} // namespace

using OnboardingViewTest = DemoModelTest;

// Return presses Continue only while it is enabled, and neither Escape nor the
// close button ends the onboarding on any step; the presenting code still can.
TEST_F(OnboardingViewTest, ContinueWaitsForTheTickAndOnlyAChoiceEndsIt)
{
    model().setOnboardingDone(false);
    OpenSheet sheet(model(), Sheet::onboarding());
    OnboardingView& view = sheet.view();
    EXPECT_EQ(sheet.host.width(), 600);
    EXPECT_EQ(sheet.host.windowTitle(), "Welcome to Live mode");

    const auto expectStep = [&](int page, bool continueEnabled) {
        EXPECT_EQ(view.page(), page);
        EXPECT_EQ(accessibleName(view.header()), QString("Step %1 of 3").arg(page + 1));
        EXPECT_EQ(view.backButton()->isVisible(), page >= 1);
        EXPECT_EQ(view.continueButton()->isVisible(), page <= 1);
        EXPECT_EQ(view.continueButton()->isEnabled(), continueEnabled);
        sheet.press(Qt::Key_Escape);
        sheet.closeButton();
        EXPECT_TRUE(sheet.host.isVisible());
        EXPECT_EQ(sheet.finished.count(), 0);
    };
    expectStep(0, true);
    sheet.press(Qt::Key_Return);
    expectStep(1, false);
    sheet.press(Qt::Key_Return);
    QTest::mouseClick(view.continueButton(), Qt::LeftButton);
    expectStep(1, false);

    QTest::mouseClick(view.understoodBox(), Qt::LeftButton);
    expectStep(1, true);
    QTest::mouseClick(view.backButton(), Qt::LeftButton);
    expectStep(0, true);
    sheet.press(Qt::Key_Return);
    expectStep(1, true);
    EXPECT_TRUE(view.understoodBox()->isChecked()) << "going back keeps the tick";
    sheet.press(Qt::Key_Return);
    expectStep(2, true);
    sheet.press(Qt::Key_Return);
    expectStep(2, true);
    EXPECT_FALSE(model().onboardingDone());

    sheet.host.reject();
    EXPECT_FALSE(sheet.host.isVisible());
    EXPECT_EQ(sheet.finished.count(), 1);

    // The same close event ends any other sheet.
    OpenSheet other(model(), Sheet::saveSetup());
    other.closeButton();
    EXPECT_FALSE(other.host.isVisible());
    EXPECT_EQ(other.finished.count(), 1);

    OpenSheet again(model(), Sheet::onboarding());
    EXPECT_EQ(again.view().page(), 0);
    EXPECT_FALSE(again.view().understoodBox()->isChecked()) << "each showing starts afresh";
}

// The demo card restarts the demo that already plays and reads no devices.
TEST_F(OnboardingViewTest, DemoCardStartsTheDemoAgainWithoutReadingDevices)
{
    model().setOnboardingDone(false);
    OpenSheet sheet(model(), Sheet::onboarding());
    sheet.toLastStep();
    const auto ring = model().engine().ring();
    QSignalSpy devices(&model(), &Vantro::AppModel::devicesChanged);

    QTest::mouseClick(sheet.view().demoCard(), Qt::LeftButton);
    EXPECT_FALSE(sheet.host.isVisible());
    EXPECT_EQ(sheet.finished.count(), 1);
    EXPECT_TRUE(model().onboardingDone());
    EXPECT_EQ(storedSetting("live.onboardingDone").toString(), "true");
    EXPECT_EQ(model().source(), InputSource::demo());
    EXPECT_EQ(storedSetting("live.source").toString(), "demo");
    EXPECT_TRUE(waitFor([&] { return model().engine().ring() != ring && model().inputState().isRunning(); }))
        << "the demo did not start again";
    EXPECT_EQ(devices.count(), 0);
    EXPECT_EQ(model().notice(), std::nullopt);
}

TEST_F(OnboardingViewTest, Pictures)
{
    model().setOnboardingDone(false);
    for (const auto& [palette, theme] : {std::pair{TestSupport::lightPalette(), "light"},
                                         std::pair{TestSupport::darkPalette(), "dark"}}) {
        TestSupport::PaletteScope scope(palette);
        OpenSheet sheet(model(), Sheet::onboarding());
        TestSupport::screenshot(sheet.host, std::string("onboarding-1-") + theme);
        QTest::mouseClick(sheet.view().continueButton(), Qt::LeftButton);
        QTest::mouseClick(sheet.view().understoodBox(), Qt::LeftButton);
        TestSupport::screenshot(sheet.host, std::string("onboarding-2-") + theme);
        QTest::mouseClick(sheet.view().continueButton(), Qt::LeftButton);
        TestSupport::screenshot(sheet.host, std::string("onboarding-3-") + theme);
    }
}

namespace {

// Live over the tests' own sound server, whose two null sinks give it two
// monitor sources of two channels, "Monitor of sonivet_test_44k" and "…_48k".
class OnboardingInputTest : public DemoModelTest {
protected:
    void SetUp() override
    {
        PulseServer::shared();
        DemoModelTest::SetUp();
        ASSERT_TRUE(model().server());
    }
};

struct Source {
    std::string name;
    int channels;
    std::string bus;
    std::string description;
};

// The null-sink modules of the server, whose monitors are its only sources until a test adds some.
std::vector<int> nullSinkModules(PulseServer& server)
{
    std::vector<int> modules;
    std::istringstream lines(server.pactl({"list", "short", "modules"}));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\tmodule-null-sink\t") != std::string::npos)
            modules.push_back(std::stoi(line));
    }
    return modules;
}

} // namespace

// "Use an audio input" takes the first interface of two inputs or more, never a
// built-in device or a monitor; else the server's default source, a monitor
// included; with no source at all, the demo and a notice.
TEST_F(OnboardingInputTest, InputRulesPickAnInterfaceThenTheDefaultSource)
{
    PulseServer& server = PulseServer::shared();
    const Source scarlett{"usb_2i2", 2, "usb", "Scarlett 2i2"};
    const Source builtIn{"builtin_stereo", 2, "pci", "Built-in Audio"};
    const Source builtInMic{"builtin_mic", 1, "pci", "Built-in Microphone"};
    const Source usbMic{"usb_mic", 1, "usb", "USB Microphone"};
    const Source headset{"bt_headset", 2, "bluetooth", "AirPods"};
    const std::string monitor = std::string(PulseServer::sink48) + ".monitor";
    const struct {
        const char* name;
        std::vector<Source> sources;
        std::string defaultSource; // empty: no sources at all
        std::optional<std::string> picked; // none: the demo
    } cases[] = {
        {"an interface over the default built-in device", {builtIn, scarlett}, builtIn.name, scarlett.name},
        {"the first interface by name, not the default", {scarlett, headset}, scarlett.name, headset.name},
        {"a built-in device of two inputs as the default", {builtIn}, builtIn.name, builtIn.name},
        {"a one-input USB microphone as the default", {builtInMic, usbMic}, usbMic.name, usbMic.name},
        {"the built-in microphone as the default", {builtInMic, usbMic}, builtInMic.name, builtInMic.name},
        {"a monitor as the default", {builtInMic}, monitor, monitor},
        {"no sources", {}, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> modules;
        for (const auto& source : c.sources)
            modules.push_back(server.loadSource(source.name, source.channels, source.bus, source.description));
        const std::vector<int> sinks = c.defaultSource.empty() ? nullSinkModules(server) : std::vector<int>{};
        for (int module : sinks)
            server.unloadModule(module);
        if (!c.defaultSource.empty())
            server.pactl({"set-default-source", c.defaultSource});
        model().setOnboardingDone(false);
        model().setNotice(std::nullopt);

        OpenSheet sheet(model(), Sheet::onboarding());
        sheet.toLastStep();
        QTest::mouseClick(sheet.view().inputCard(), Qt::LeftButton);
        EXPECT_FALSE(sheet.host.isVisible());
        EXPECT_TRUE(model().onboardingDone());
        // The input is chosen once the device list the choice reads comes back.
        if (c.picked) {
            EXPECT_TRUE(waitFor([&] { return model().source().uid == *c.picked; }));
            EXPECT_EQ(model().source().kind, InputSource::Kind::device);
            EXPECT_EQ(model().source().uid, *c.picked);
            EXPECT_EQ(storedSetting("live.source").toString().toStdString(), *c.picked);
            EXPECT_EQ(model().notice(), std::nullopt);
            EXPECT_TRUE(waitFor([&] {
                const auto device = model().currentInputDevice();
                return device && model().inputState() == Vantro::InputState::running(device->name, 48000, device->inputChannels);
            })) << "the input did not start";
        } else {
            EXPECT_TRUE(waitFor([&] { return model().notice() == noInputs; }));
            EXPECT_EQ(model().source(), InputSource::demo());
            EXPECT_EQ(storedSetting("live.source").toString(), "demo");
            EXPECT_EQ(model().notice(), noInputs);
        }

        for (int module : modules)
            server.unloadModule(module);
        if (!sinks.empty()) {
            server.loadNullSink(PulseServer::sink48, 48000, 2);
            server.loadNullSink(PulseServer::sink44, 44100, 2);
        }
    }
}

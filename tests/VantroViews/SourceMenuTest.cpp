#include "Vantro/Controls/SourceMenu.h"

#include "DemoModel.h"
#include "ShownTexts.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Palettes.h"
#include "tests/support/PulseServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using ScopeKit::DemoSignal;
using ScopeKit::ScopeSetup;
using Vantro::AudioDevice;
using Vantro::InputSource;
using Vantro::Sheet;
using Vantro::SourceMenu;

namespace {

// The menu as a list of lines: "# title" for a section, "---" for a divider,
// an item's text after "✓ " when it is checked and before " (off)" when it is
// disabled. Hidden items are left out.
QStringList lines(const SourceMenu& button)
{
    QStringList shown;
    for (const QAction* action : button.menu()->actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator())
            shown << (action->text().isEmpty() ? "---" : "# " + action->text());
        else
            shown << (action->isChecked() ? "✓ " : "") + action->text() + (action->isEnabled() ? "" : " (off)");
    }
    return shown;
}

// The lines that are items of the Audio inputs section.
QStringList inputLines(const SourceMenu& button)
{
    QStringList all = lines(button);
    const qsizetype first = all.indexOf("# Audio inputs") + 1;
    return all.mid(first, all.indexOf("---") - first);
}

QAction* item(const SourceMenu& button, const QString& text)
{
    for (QAction* action : button.menu()->actions())
        if (action->isVisible() && action->text() == text)
            return action;
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

void trigger(const SourceMenu& button, const QString& text)
{
    if (QAction* action = item(button, text))
        action->trigger();
}

const QStringList demoLines = {
    "Sine, 1 kHz (two phases)", "Square, 500 Hz, and an RC filter", "Noise with two tones", "Lissajous, 3:2",
    "Distorted sine (THD)", "Tone bursts (holdoff)", "Generator → demo circuit",
};

// The demo items with a check mark on the one at `checked`, if any.
QStringList demoItems(std::optional<qsizetype> checked)
{
    QStringList items = demoLines;
    if (checked)
        items[*checked] = "✓ " + items[*checked];
    return items;
}

using SourceMenuTest = DemoModelTest;

} // namespace

// Without a server: the seven demo signals, the file item alone, no inputs;
// the demo's check mark follows the setup's signal, and none shows without one.
TEST_F(SourceMenuTest, DemoSignalsCarryTheSetupsCheckMark)
{
    SourceMenu button(model());
    EXPECT_EQ(button.text(), "Demo signal");
    EXPECT_EQ(button.accessibleName(), "Input: Demo signal");
    EXPECT_EQ(button.toolTip(), "Choose the input");
    EXPECT_EQ(button.popupMode(), QToolButton::InstantPopup);
    const QStringList rest = {"# Audio file",  "Open an Audio File…", "# Audio inputs", "No audio inputs found (off)",
                              "---", "Refresh Device List", "Device Report…"};
    EXPECT_EQ(lines(button), QStringList{"# Demo signals (no hardware)"} + demoItems(0) + rest);

    trigger(button, "Noise with two tones");
    EXPECT_EQ(model().setup().demo, DemoSignal::noise);
    EXPECT_EQ(lines(button).mid(1, 7), demoItems(2));
    trigger(button, "Noise with two tones");
    EXPECT_EQ(lines(button).mid(1, 7), demoItems(2)) << "choosing the playing signal keeps its mark";

    ScopeSetup setup = model().setup();
    setup.demo = std::nullopt;
    model().setSetup(setup);
    EXPECT_EQ(lines(button).mid(1, 7), demoItems(std::nullopt)) << "the demo plays its sine, unchosen";

    model().setSource(InputSource::device("usb.gone"));
    setup.demo = DemoSignal::burst;
    model().setSetup(setup);
    EXPECT_EQ(lines(button).mid(1, 7), demoItems(std::nullopt)) << "a device is the source";
    EXPECT_EQ(button.text(), "Audio input");

    trigger(button, "Tone bursts (holdoff)");
    EXPECT_EQ(model().source(), InputSource::demo());
    EXPECT_EQ(lines(button).mid(1, 7), demoItems(5));

    trigger(button, "Device Report…");
    EXPECT_EQ(model().sheet(), Sheet::deviceReport());
}

// The playing file is named above "Open an Audio File…" with its mark, its
// name shown as it stands; another source leaves the button alone there.
TEST_F(SourceMenuTest, PlayingFileIsNamedAboveOpen)
{
    TestSupport::TempDir folder;
    const auto file = folder / "take & <b>two.wav";
    TestSupport::soxSine(file, 2, 1, -20, {});
    model().panels.openAudioFile = [&](const std::string&) { return std::optional(file); };
    SourceMenu button(model());

    trigger(button, "Open an Audio File…");
    EXPECT_EQ(model().source(), InputSource::file(file));
    EXPECT_EQ(button.text(), "take && <b>two.wav");
    EXPECT_EQ(button.accessibleName(), "Input: take & <b>two.wav");
    QStringList all = lines(button);
    const qsizetype section = all.indexOf("# Audio file");
    EXPECT_EQ(all.mid(section, 3),
              (QStringList{"# Audio file", "✓ take && <b>two.wav (off)", "Open an Audio File…"}));
    EXPECT_EQ(all.mid(1, 7), demoItems(std::nullopt));
    ASSERT_TRUE(waitFor([&] { return model().inputState().isRunning(); }));

    trigger(button, "Sine, 1 kHz (two phases)");
    all = lines(button);
    EXPECT_EQ(all.mid(all.indexOf("# Audio file"), 2), (QStringList{"# Audio file", "Open an Audio File…"}));
    EXPECT_EQ(button.text(), "Demo signal");
}

namespace {

// A sound server with two sinks of one name, one of two channels and one of
// one, whose monitors are two inputs of that name beside the server's own two.
class SourceMenuDevicesTest : public DemoModelTest {
protected:
    static constexpr const char* benchName = "Bench&<b>Scope</b>";

    void SetUp() override
    {
        TestSupport::PulseServer& server = TestSupport::PulseServer::shared();
        stereo = server.loadNullSink("bench_a", 48000, 2, benchName);
        mono = server.loadNullSink("bench_b", 48000, 1, benchName);
        DemoModelTest::SetUp();
    }

    void TearDown() override
    {
        DemoModelTest::TearDown();
        TestSupport::PulseServer::shared().unloadModule(stereo);
        TestSupport::PulseServer::shared().unloadModule(mono);
    }

    int stereo = -1;
    int mono = -1;
};

} // namespace

// Both inputs of one name are there, each with its channel count, and only
// the chosen one is checked; Refresh reads the server again.
TEST_F(SourceMenuDevicesTest, SameNamedInputsEachCarryTheirOwnMark)
{
    ASSERT_TRUE(waitFor([&] {
        return std::ranges::count(model().inputDevices(), "bench_b.monitor", &AudioDevice::uid) == 1;
    }));
    SourceMenu button(model());
    const QString stereoItem = "Monitor of Bench&&<b>Scope</b> (2 in)";
    const QString monoItem = "Monitor of Bench&&<b>Scope</b> (1 in)";
    const QStringList inputs = inputLines(button);
    EXPECT_EQ(inputs.size(), 4) << inputs.join(", ").toStdString();
    EXPECT_TRUE(inputs.contains(stereoItem) && inputs.contains(monoItem)) << inputs.join(", ").toStdString();

    for (const auto& [title, uid] : {std::pair{stereoItem, "bench_a.monitor"}, {monoItem, "bench_b.monitor"}}) {
        trigger(button, title);
        EXPECT_EQ(model().source(), InputSource::device(uid));
        QStringList checked = lines(button).filter("✓ ");
        EXPECT_EQ(checked, QStringList{"✓ " + title});
        EXPECT_EQ(button.text(), "Monitor of Bench&&<b>Scope</b>");
        EXPECT_EQ(button.accessibleName(), "Input: Monitor of Bench&<b>Scope</b>");
    }

    // A stale list, read afresh; the server has no news, so only the refresh's answer can refill it.
    model().setDevices({});
    EXPECT_EQ(inputLines(button), QStringList{"No audio inputs found (off)"});
    trigger(button, "Refresh Device List");
    QStringList refreshed = inputs;
    refreshed[inputs.indexOf(monoItem)] = "✓ " + monoItem;
    EXPECT_TRUE(waitFor([&] { return inputLines(button) == refreshed; }));
    EXPECT_EQ(inputLines(button), refreshed);
}

TEST_F(SourceMenuTest, Pictures)
{
    std::vector<AudioDevice> devices;
    for (auto [uid, name, inputs] : {std::tuple{"usb.in", "Scarlett 2i2 USB", 2}, {"usb.mon", "Monitor of Scarlett 2i2 USB", 2},
                                     {"mic", "Built-in Audio Analog Stereo", 2}}) {
        AudioDevice device;
        device.uid = uid;
        device.name = name;
        device.inputChannels = inputs;
        devices.push_back(device);
    }
    model().setDevices(devices);
    model().setSource(InputSource::device("usb.in"));
    for (const auto& [palette, name] : {std::pair{TestSupport::lightPalette(), "sourcemenu-light"},
                                        std::pair{TestSupport::darkPalette(), "sourcemenu-dark"}}) {
        TestSupport::PaletteScope theme(palette);
        SourceMenu button(model());
        button.show();
        TestSupport::screenshot(button, name + std::string("-button"));
        button.menu()->popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button.menu()));
        TestSupport::screenshot(*button.menu(), name);
        button.menu()->hide();
    }
}

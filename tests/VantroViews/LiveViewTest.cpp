#include "Vantro/Model/LiveController.h"
#include "Vantro/Model/LiveView.h"

#include "tests/support/Screenshot.h"

#include <QLabel>
#include <gtest/gtest.h>

using Vantro::AudioDevice;
using Vantro::InputSource;
using Vantro::InputState;

TEST(LiveView, ShowsWhatTheModelKnowsWithNamesAsPlainText)
{
    Vantro::LiveController controller({}, false);
    Vantro::AppModel& model = controller.model();
    const std::string name = "<b>Bench</b> & <i>Scope</i>";
    AudioDevice device;
    device.uid = "bench.monitor";
    device.name = name;
    device.inputChannels = 2;
    model.setDevices({device});
    model.setSource(InputSource::device(device.uid));
    model.setInputState(InputState::running(name, 48000, 2));

    Vantro::LiveView view(controller);
    view.resize(640, 360);
    view.show();
    model.setNotice("Saved “Bench”.");

    const QString text = view.text();
    EXPECT_TRUE(text.contains("Source: <b>Bench</b> & <i>Scope</i>")) << text.toStdString();
    EXPECT_TRUE(text.contains("48.0 kHz, 2 channels")) << text.toStdString();
    EXPECT_TRUE(text.contains("Saved “Bench”.")) << "the view follows the model";
    const auto* label = view.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    TestSupport::screenshot(view, "live-view");
}

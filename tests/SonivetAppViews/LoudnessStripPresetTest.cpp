#include "ViewsFixture.h"

#include "Vantro/Displays/LoudnessStrip.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

using SonivetKit::DeliverySpec;

using LoudnessStripPresetTest = ViewsTest;

// Live is built but stopped, so no reading comes; the preset chosen in Files
// reaches the strip through the host bridge at its next quarter-second read.
TEST_F(LoudnessStripPresetTest, APresetChosenInFilesReachesTheStripWhileLiveIsStopped)
{
    Vantro::AppModel& live = model->live().model();
    ASSERT_FALSE(live.started());
    Vantro::LoudnessStrip strip(live);
    strip.show();
    const QLabel* preset = strip.findChild<QLabel*>("preset");
    EXPECT_EQ(preset->text(), "EBU R 128:");

    model->setSpecID(DeliverySpec::spotify().id);
    const QTimer* reads = strip.findChild<QTimer*>();
    ASSERT_NE(reads, nullptr);
    EXPECT_TRUE(reads->isActive());
    EXPECT_LE(reads->interval(), 250);
    EXPECT_TRUE(waitFor([&] { return preset->text() == "Spotify:"; }));
    EXPECT_EQ(strip.findChild<QLabel*>("verdict")->text(), "Measuring…");
    EXPECT_FALSE(live.loudnessReading());
}

/*
 * Draws one text and one line under a translation and checks that both are recorded in device
 * coordinates.
 */
#include "RecordingDevice.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(RecordingDevice, KeepsTextsWithTheirBaselineAndLines)
{
    RecordingDevice device(200, 100);
    {
        QPainter painter(&device);
        painter.translate(10, 5);
        painter.drawText(QPointF(20, 30), QStringLiteral("−120"));
        painter.drawLine(QLineF(0, 0, 50, 0));
    }
    const auto* text = device.find(QStringLiteral("−120"));
    ASSERT_NE(text, nullptr);
    // (20, 30) moved by (10, 5).
    EXPECT_EQ(text->baseline, QPointF(30, 35));
    ASSERT_EQ(device.lines().size(), 1u);
    EXPECT_EQ(device.lines()[0], QLineF(10, 5, 60, 5));
}

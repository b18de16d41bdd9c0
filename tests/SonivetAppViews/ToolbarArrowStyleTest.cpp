/*
 * Compares the toolbar extension arrows that ToolbarArrowStyle returns with those of the running
 * application's style, pixel by pixel.
 */
#include "Platform/Desktop/ToolbarArrowStyle.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyleOption>

#include <gtest/gtest.h>

// The arrow read directly is Qt's own, at every size, both ways and in both directions.
TEST(ToolbarArrowStyle, ArrowsAreQtsOwn)
{
    // Built on the name of the style in use, so both sides draw from the same base style.
    const Desktop::ToolbarArrowStyle style(QApplication::style()->name());
    for (auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon qt = QApplication::style()->standardIcon(which, &option);
            const QIcon read = style.standardIcon(which, &option);
            // Without any sizes the loop below would compare nothing and the test would pass
            // empty.
            ASSERT_FALSE(qt.availableSizes().isEmpty());
            EXPECT_EQ(read.availableSizes(), qt.availableSizes()) << which << " " << direction;
            for (const QSize size : qt.availableSizes())
                EXPECT_EQ(read.pixmap(size).toImage(), qt.pixmap(size).toImage())
                    << which << " " << direction << " " << size.width();
        }
}

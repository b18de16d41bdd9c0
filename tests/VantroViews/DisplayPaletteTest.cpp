#include "ScopePictures.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

// The scope's zero marker of channel 1 beside its background, drawn under a
// light and under a dark desktop palette: the same sRGB pixels both times.
TEST(DisplayPalette, PixelsAreTheSameUnderLightAndDarkDesktopPalettes)
{
    const QPalette original = QApplication::palette();
    const QSize area(252, 226); // the zero line at y = 16 + 100
    Vantro::ScopeState state;
    state.channels[1].enabled = false; // its marker would cover channel 1's
    std::vector<QImage> images;
    for (const QColor& window : {QColor(246, 245, 244), QColor(36, 31, 49)}) {
        QPalette desktop(window);
        desktop.setColor(QPalette::WindowText, window.lightness() > 128 ? Qt::black : Qt::white);
        QApplication::setPalette(desktop);
        const QImage image = ScopePictures::render(state, std::nullopt, area);
        EXPECT_EQ(image.pixel(5, 200), qRgb(13, 18, 20));
        EXPECT_EQ(image.pixel(6, 111), qRgb(250, 204, 41));
        images.push_back(image);
    }
    QApplication::setPalette(original);
    EXPECT_EQ(images[0], images[1]);
}

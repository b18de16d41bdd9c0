/*
 * Holds drawStretched to QPainter's drawImage: the same source is stretched by each onto equal
 * pictures, which are then compared byte for byte. The patterned background shows a write outside
 * the rectangle, and the patterned source shows a cell taken from the wrong place.
 */
#include "Vantro/Displays/Raster/ImageStretch.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>

namespace {

struct StretchCase {
    const char* name;
    QSize cells;
    QRectF rect;
    double ratio;
    bool clipped;
};

// Neighbouring cells differ in colour, so a shift by one cell shows: cell (3, 2) is red 111, green
// 22, blue 6. Every cell is opaque.
QImage cells(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 37 % 256, y * 11 % 256, (x * y) % 256));
    return image;
}

// A picture of `size` points at the ratio, its pixels all different, with the image drawn over `rect`.
QImage drawn(const StretchCase& c, bool ours)
{
    const QSize size(400, 300);
    // The picture is filled by device pixel but painted in points: at ratio 1.5 it has 600 by 450
    // pixels, and the painter still works on 400 by 300 points.
    QImage picture(size * c.ratio, c.ratio == 1 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    picture.setDevicePixelRatio(c.ratio);
    QPainter painter(&picture);
    if (c.clipped)
        painter.setClipRect(c.rect);
    const QImage image = cells(c.cells);
    if (ours)
        Vantro::drawStretched(painter, c.rect, image);
    else
        painter.drawImage(c.rect, image);
    // Ends painting before the picture is returned, as the painter would otherwise still be active
    // on it.
    painter.end();
    return picture;
}

} // namespace

// Wherever the rectangle lies and whatever the ratio, the stretch writes the
// very pixels QPainter's own drawImage writes, inside the rectangle and out.
TEST(ImageStretch, WritesThePixelsOfQPaintersDrawImage)
{
    const StretchCase cases[] = {
        {"a spectrogram's plot", {360, 256}, {46, 10, 300, 266}, 1, true},
        {"at ratio 2", {360, 256}, {46, 10, 300, 266}, 2, true},
        {"at ratio 1.5", {360, 256}, {46, 10, 300, 266}, 1.5, true},
        {"at ratio 1.25, on fractions of a point", {360, 256}, {46.3, 10.6, 299.45, 265.7}, 1.25, false},
        {"a few cells over many pixels", {7, 5}, {12.5, 20.25, 333.3, 251.1}, 1, false},
        {"more cells than pixels", {360, 256}, {5, 5, 120, 80.5}, 1, true},
        {"past the picture's edges", {30, 20}, {-20.4, 250.2, 450, 90}, 1, false},
    };
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage ours = drawn(c, true), theirs = drawn(c, false);
        ASSERT_EQ(ours.size(), theirs.size());
        // Both formats take four bytes a pixel, so rows have no padding and the comparison covers
        // pixels alone.
        for (int y = 0; y < ours.height(); ++y)
            ASSERT_EQ(std::memcmp(ours.constScanLine(y), theirs.constScanLine(y), std::size_t(ours.bytesPerLine())), 0)
                << "row " << y;
    }
}

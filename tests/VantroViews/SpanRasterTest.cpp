/*
 * Fills one-pixel-wide columns into a patterned RGB32 image through SpanRaster and compares the
 * whole image with a slow calculation made pixel by pixel. A copy taken before the fill supplies
 * the old colours. The expected blend comes from PixelBlend's Ink, so the comparison tests
 * coverage and grouping, not the blend formula itself.
 */
#include "Vantro/Displays/Raster/PixelBlend.h"
#include "Vantro/Displays/Raster/SpanRaster.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Columns a pixel wide, from x on, each from its top to its bottom.
struct Layout {
    const char* name;
    int x;
    std::vector<std::pair<double, double>> spans;
};

// The two unrelated frequencies let bottom - top differ from height by up to twice the wobble.
// With height 3 and wobble 25 a bottom can lie above its top: at i = 1 the top is about 54.0 and
// the bottom about 10.7, a column that must draw nothing.
std::vector<std::pair<double, double>> envelope(int count, double height, double wobble)
{
    std::vector<std::pair<double, double>> spans;
    for (int i = 0; i < count; ++i)
        spans.emplace_back(30.3 + wobble * std::sin(i * 1.9), 30.3 + height + wobble * std::cos(i * 2.7));
    return spans;
}

} // namespace

// However neighbouring columns are grouped for the vector blends, each pixel
// takes the colour once at the share of it its column covers.
TEST(SpanRaster, ColumnsBlendEachPixelByItsShare)
{
    const Layout layouts[] = {
        {"an envelope's columns", 5, envelope(37, 40, 6)},
        {"columns far apart in height", 60, envelope(19, 3, 25)},
        {"columns of one row", 100, envelope(13, 0.6, 0.2)},
        {"columns up to the image's right edge", 127, envelope(13, 20, 4)},
    };
    const QColor colour(80, 190, 240, 70);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        QImage image(140, 100, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
        const QImage before = image;
        std::vector<QRectF> rects;
        for (std::size_t i = 0; i < layout.spans.size(); ++i) {
            const auto [top, bottom] = layout.spans[i];
            rects.emplace_back(layout.x + double(i), top, 1, bottom - top);
        }
        QPainter painter(&image);
        const auto target = Vantro::SpanRaster::target(painter);
        ASSERT_TRUE(target);
        Vantro::SpanRaster::fillRects(*target, rects, colour);
        painter.end();

        const double alpha = colour.alphaF() * 255;
        const std::uint32_t source = colour.rgb() | 0xff000000u;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                double share = 0;
                const int i = x - layout.x;
                if (i >= 0 && i < int(layout.spans.size())) {
                    const auto [top, bottom] = layout.spans[std::size_t(i)];
                    // For the first envelope column, with its top at 30.3, row 30 gets 31 - 30.3 =
                    // 0.7. The clamp turns an inverted or missed column into 0.
                    share = std::clamp(std::min(bottom, y + 1.0) - std::max(top, double(y)), 0.0, 1.0);
                }
                // Alpha 70 at a share of 0.7 gives a weight of 49, rounded to nearest.
                const auto weight = std::uint32_t(alpha * share + 0.5);
                const std::uint32_t expected = Vantro::PixelBlend::Ink(source, weight).over(before.pixel(x, y));
                ASSERT_EQ(image.pixel(x, y), expected) << x << ", " << y;
            }
    }
}

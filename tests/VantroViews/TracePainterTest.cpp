#include "Vantro/Displays/TracePainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using Vantro::TracePainter::strokePolyline;

namespace {

QImage stroked(const std::vector<QPointF>& points, Qt::PenStyle style = Qt::SolidLine)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 1, style));
    strokePolyline(painter, points, QRectF(0, 0, 100, 100));
    return image;
}

bool lit(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) > 128;
}

// A 130 × 120 picture on the dark background, antialiased and clipped to the
// plot, in that format and at that ratio, as RGB32.
QImage drawn(QImage::Format format, double ratio, const QRectF& plot, const std::function<void(QPainter&)>& draw)
{
    QImage image((QSizeF(130, 120) * ratio).toSize(), format);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(13, 18, 20));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(plot);
    draw(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

// The picture our pixel writer drew shows the same ink as QPainter's, few
// pixels far apart, and the background untouched outside the plot.
void expectSamePicture(const QImage& ours, const QImage& qt, const QRect& inside)
{
    const int ground = qGray(qRgb(13, 18, 20));
    long inkOurs = 0, inkQt = 0;
    int far = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const int a = qGray(ours.pixel(x, y)), b = qGray(qt.pixel(x, y));
            inkOurs += a - ground;
            inkQt += b - ground;
            far += std::abs(a - b) > 48;
            if (!inside.contains(x, y)) {
                ASSERT_EQ(ours.pixel(x, y), qRgb(13, 18, 20)) << x << ", " << y;
            }
        }
    EXPECT_NEAR(double(inkOurs) / double(inkQt), 1, 0.02);
    EXPECT_LT(far, ours.width() * ours.height() / 200);
}

} // namespace

TEST(TracePainter, APointFarOffThePlotStillDrawsTheVisiblePart)
{
    const QImage image = stroked({{10.5, 50.5}, {1e30, 50.5}});
    EXPECT_TRUE(lit(image, 20, 50));
    EXPECT_TRUE(lit(image, 95, 50));
}

TEST(TracePainter, APointThatIsNotFiniteLeavesAGap)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QImage image = stroked({{10.5, 20.5}, {50.5, 20.5}, {nan, nan}, {60.5, 20.5}, {90.5, 20.5}});
    EXPECT_TRUE(lit(image, 30, 20));
    EXPECT_FALSE(lit(image, 55, 20));
    EXPECT_TRUE(lit(image, 80, 20));
}

// Drawn in one piece per segment, a dashed line still dashes: pieces shorter
// than a dash would otherwise each start with a dash and join into a solid line.
TEST(TracePainter, DashesRunOnAcrossPieces)
{
    std::vector<QPointF> points;
    for (int x = 0; x <= 100; ++x)
        points.emplace_back(x + 0.5, 40.5);
    const QImage image = stroked(points, Qt::DashLine);
    int dark = 0;
    for (int x = 5; x < 95; ++x)
        dark += !lit(image, x, 40);
    EXPECT_GT(dark, 20);
}

// The pattern's lengths hold along a line cut into pieces, and far along it.
TEST(TracePainter, DashesKeepThePatternsLengthsAndPhase)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QPen pen(Qt::white, 1, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({6, 3});
    painter.setPen(pen);
    std::vector<QPointF> points{{-9e6, 40.5}};
    for (int x = 0; x <= 99; x += 7)
        points.emplace_back(x, 40.5);
    // 9e6 points from the start, a multiple of the 9-point period: the pattern starts anew at x = 0.
    strokePolyline(painter, points, QRectF(0, 0, 100, 100));
    for (int x = 0; x < 90; ++x)
        EXPECT_EQ(lit(image, x, 40), x % 9 < 6) << x;
}

// Into a premultiplied or RGB image the trace painter writes pixels itself;
// a plain ARGB image still goes through QPainter. Both must show the same
// dashed trace and envelope fill, clipped alike, at either pixel ratio.
TEST(TracePainter, WrittenPixelsMatchQPaintersOwn)
{
    std::vector<QPointF> points, upper, lower;
    for (int i = 0; i <= 160; ++i) {
        const double x = 5 + i * 0.75, y = 60 + 40 * std::sin(i * 0.09);
        points.emplace_back(x, y);
        upper.emplace_back(x, y - 12 - 5 * std::cos(i * 1.7));
        lower.emplace_back(x, y + 9);
    }
    const QRectF plot(10, 20, 100, 80);
    const auto draw = [&](QImage::Format format, double ratio) {
        return drawn(format, ratio, plot, [&](QPainter& painter) {
            Vantro::TracePainter::fillEnvelope(painter, upper, lower, 0.75, QColor(80, 190, 240, 70), plot);
            QPen pen(QColor(250, 204, 41), 1.3, Qt::CustomDashLine, Qt::FlatCap);
            pen.setDashPattern({2 / 1.3, 3 / 1.3});
            painter.setPen(pen);
            strokePolyline(painter, points, plot);
        });
    };
    for (double ratio : {1.0, 2.0})
        for (auto format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            SCOPED_TRACE(ratio);
            expectSamePicture(draw(format, ratio), draw(QImage::Format_ARGB32, ratio),
                              QRectF(plot.topLeft() * ratio, plot.size() * ratio).toRect());
        }
}

namespace {

// A solid trace at 1.4 points drawn into an image of the format, where the
// trace painter writes pixels itself, against QPainter's own into plain ARGB.
void expectSolidTraceLikeQPainters(const std::vector<QPointF>& points, const QRectF& plot, QImage::Format format)
{
    const auto draw = [&](QImage::Format format, double ratio) {
        return drawn(format, ratio, plot, [&](QPainter& painter) {
            painter.setPen(QPen(QColor(250, 204, 41), 1.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            strokePolyline(painter, points, plot);
        });
    };
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        expectSamePicture(draw(format, ratio), draw(QImage::Format_ARGB32, ratio),
                          QRectF(plot.topLeft() * ratio, plot.size() * ratio).toRect());
    }
}

} // namespace

// A solid trace of one-column steps, as a spectrum's, is written straight into
// the image too, up to the image's right edge, and must match QPainter's own.
TEST(TracePainter, SolidStepsOfAColumnMatchQPaintersOwn)
{
    std::vector<QPointF> points;
    for (int i = 0; i <= 130; ++i)
        points.emplace_back(i, 60 + 30 * std::sin(i * 0.2) + 12 * std::sin(i * 2.3));
    expectSolidTraceLikeQPainters(points, QRectF(10, 20, 120, 80), QImage::Format_RGB32);
}

// Long solid lines at every slope, as an XY figure's, are written straight
// into the image as well, and must match QPainter's own.
TEST(TracePainter, LongSolidLinesMatchQPaintersOwn)
{
    std::vector<QPointF> points;
    for (int i = 0; i <= 60; ++i)
        points.emplace_back(65 + 50 * std::sin(i * 0.31), 60 + 45 * std::sin(i * 0.47 + 0.4));
    expectSolidTraceLikeQPainters(points, QRectF(10, 20, 110, 80), QImage::Format_ARGB32_Premultiplied);
}

/*
 * Builds scope frames from a function of channel and time, draws them into an image and measures
 * colours in its pixels. The image starts as plain display background, which coverage takes as its
 * zero. nearRow puts coverage to a short column of pixels, so a line drawn slightly off its row
 * still counts.
 */
#include "ScopePictures.h"

#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/ScopeDrawing.h"

#include <QPainter>

#include <cmath>

namespace ScopePictures {

ScopeKit::ScopeFrame frameOf(const std::function<float(int channel, double time)>& signal, int channels,
                             double seconds)
{
    ScopeKit::ScopeFrame frame;
    frame.sampleRate = 48000;
    frame.firstSampleTime = -seconds / 2;
    frame.triggered = true;
    frame.channels.resize(std::size_t(channels));
    // Both ends are sampled: 0.02 s at 48000 runs i from 0 to 960, 961 samples a channel.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i <= int(seconds * frame.sampleRate); ++i)
            frame.channels[std::size_t(c)].push_back(signal(c, frame.time(std::size_t(i))));
    return frame;
}

QImage render(const Vantro::ScopeState& state, const std::optional<ScopeKit::ScopeFrame>& frame, QSize size,
              double ratio)
{
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Vantro::DisplayPalette::background());
    QPainter painter(&image);
    Vantro::drawScope(painter, state, frame, size);
    return image;
}

double coverage(const QImage& image, int x, int y, const QColor& colour)
{
    if (!image.valid(x, y))
        return 0;
    const QColor pixel = image.pixelColor(x, y);
    const QColor& back = Vantro::DisplayPalette::background();
    const double d[3] = {double(colour.red() - back.red()), double(colour.green() - back.green()),
                         double(colour.blue() - back.blue())};
    const double p[3] = {double(pixel.red() - back.red()), double(pixel.green() - back.green()),
                         double(pixel.blue() - back.blue())};
    // Projects the pixel's offset from the background onto the colour's: (100, 50, 0) on (200,
    // 100, 0) gives 25000 / 50000 = 0.5.
    const double alpha = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double residual = 0;
    for (int i = 0; i < 3; ++i)
        residual = std::max(residual, std::abs(p[i] - alpha * d[i]));
    // Offset (0, 100, 0) on that colour projects to 0.2 but misses by 80 in green, so it counts as
    // another hue.
    return residual < 24 ? alpha : 0;
}

bool nearRow(const QImage& image, int x, int y, const QColor& colour, int rows)
{
    for (int r = y - rows; r <= y + rows; ++r)
        if (coverage(image, x, r, colour) >= 0.5)
            return true;
    return false;
}

} // namespace ScopePictures

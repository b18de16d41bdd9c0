/*
 * Measures contrast from linearised colour channels and shifts an ink toward black or white until
 * a wanted ratio is met. readableOn tries mixes in steps of a hundredth, starting with the
 * unchanged ink, and returns the first that contrastRatio accepts.
 */
#include "Platform/Desktop/Contrast.h"

#include <algorithm>
#include <cmath>

namespace Desktop {

namespace {

double linear(float channel)
{
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// The colour moved a fraction of the way to the target, channel by channel.
QColor toward(const QColor& colour, const QColor& target, double fraction)
{
    const QColor from = colour.toRgb();
    const QColor to = target.toRgb();
    const auto mix = [fraction](float a, float b) { return float(a + (b - a) * fraction); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), from.alphaF());
}

} // namespace

double contrastRatio(const QColor& one, const QColor& other)
{
    const double a = luminance(one), b = luminance(other);
    // The lighter colour goes on top, so argument order does not matter; white and black give 1.05
    // / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& ink, const QColor& background, double ratio)
{
    // At luminance 0.18 black and white contrast about equally: 0.23 / 0.05 = 4.6 against 1.05 /
    // 0.23 = 4.57.
    const QColor target = luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 0; step <= 100; ++step) {
        const QColor candidate = toward(ink, target, step / 100.0);
        if (contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    // Reached when even the pure target misses the ratio.
    return target;
}

} // namespace Desktop

#include "ScopeKit/CursorMath.h"

namespace ScopeKit::CursorMath {

namespace {

std::optional<double> reading(const ScopeFrame& frame, std::size_t channel, double time,
                              const std::vector<ChannelCalibration>& calibrations, const std::vector<bool>& inverted)
{
    const std::optional<float> value = frame.value(channel, time);
    if (!value)
        return std::nullopt;
    return readingFactor(calibrations, inverted, channel) * *value;
}

} // namespace

double time(double xFraction, const Timebase& timebase, double triggerPosition)
{
    return (xFraction - triggerPosition) * (timebase.secondsPerDivision * horizontalDivisions);
}

double xFraction(double time, const Timebase& timebase, double triggerPosition)
{
    return time / (timebase.secondsPerDivision * horizontalDivisions) + triggerPosition;
}

double level(double yFraction, const ChannelSettings& channel)
{
    return ((0.5 - yFraction) * verticalDivisions - channel.position) * channel.scale;
}

double yFraction(double level, const ChannelSettings& channel)
{
    return (level / channel.scale + channel.position) * (-1.0 / verticalDivisions) + 0.5;
}

CursorReadout readout(const Cursors& cursors, const std::optional<ScopeFrame>& frame,
                      const std::vector<ChannelCalibration>& calibrations, const std::vector<bool>& inverted)
{
    CursorReadout result{cursors.t1, cursors.t2, cursors.v1, cursors.v2, {}, {}};
    if (!frame)
        return result;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        result.atT1[channel] = reading(*frame, channel, cursors.t1, calibrations, inverted);
        result.atT2[channel] = reading(*frame, channel, cursors.t2, calibrations, inverted);
    }
    return result;
}

void spanOnePeriod(Cursors& cursors, double frequency)
{
    if (!std::isfinite(frequency) || frequency <= 0)
        return;
    cursors.showTime = true;
    cursors.t1 = 0;
    cursors.t2 = 1 / frequency;
}

} // namespace ScopeKit::CursorMath

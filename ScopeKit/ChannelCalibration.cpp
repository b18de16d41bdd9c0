#include "ScopeKit/ChannelCalibration.h"

#include "ScopeKit/JSONFields.h"

#include <QJsonObject>

#include <cmath>

namespace ScopeKit {

namespace {

constexpr double sqrt2 = 1.4142135623730951;
constexpr double voltsAtZeroDBu = 0.7745966692; // RMS

bool isPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0;
}

// A reading is a sample times the factor, and a level typed in volts is divided
// by it: both must stay finite, which values allowed one by one need not give.
bool isUsableFactor(double factor)
{
    return isPositiveFinite(factor) && isPositiveFinite(1 / factor);
}

} // namespace

// A result that overflowed or underflowed must never be stored, or every
// reading and the list file would carry it.
ChannelCalibration ChannelCalibration::sanitized() const
{
    ChannelCalibration calibration;
    calibration.probe = isUsableFactor(probe) ? probe : 1;
    if (voltsAtFullScale && isPositiveFinite(*voltsAtFullScale)
        && isUsableFactor(*voltsAtFullScale * calibration.probe))
        calibration.voltsAtFullScale = voltsAtFullScale;
    return calibration;
}

ChannelCalibration ChannelCalibration::calibrate(Reference reference, double knownValue, double measured, double probe)
{
    using Kind = CalibrationError::Kind;
    if (!isPositiveFinite(knownValue) || !isPositiveFinite(probe))
        throw CalibrationError(Kind::invalidReference);
    if (!std::isfinite(measured) || measured < 0.001)
        throw CalibrationError(Kind::signalTooSmall);
    if (measured > 0.69)
        throw CalibrationError(Kind::signalClipped);
    double rms = knownValue;
    if (reference == Reference::peakToPeak)
        rms = knownValue / 2.8284271247461903;
    else if (reference == Reference::peak)
        rms = knownValue / sqrt2;
    const double volts = rms / (measured * probe);
    // Finite inputs can still give a result beyond the double range.
    if (!isPositiveFinite(volts) || !isUsableFactor(volts * probe))
        throw CalibrationError(Kind::invalidReference);
    return {volts, probe};
}

ChannelCalibration ChannelCalibration::peakVoltsFromDBu(double level, double probe)
{
    return ChannelCalibration{std::pow(10.0, level / 20) * voltsAtZeroDBu * sqrt2, probe}.sanitized();
}

ChannelCalibration ChannelCalibration::peakVoltsFromDBV(double level, double probe)
{
    return ChannelCalibration{std::pow(10.0, level / 20) * sqrt2, probe}.sanitized();
}

double readingFactor(const std::vector<ChannelCalibration>& calibrations, const std::vector<bool>& inverted,
                     std::size_t index)
{
    const double factor = index < calibrations.size() ? calibrations[index].factor() : 1;
    return index < inverted.size() && inverted[index] ? -factor : factor;
}

QJsonObject ChannelCalibration::toJSON() const
{
    QJsonObject json{{"probe", probe}};
    if (voltsAtFullScale)
        json.insert("voltsAtFullScale", *voltsAtFullScale);
    return json;
}

std::optional<ChannelCalibration> ChannelCalibration::fromJSON(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    std::optional<double> volts;
    double probe = 1;
    if (!JSONFields::read(object, "voltsAtFullScale", volts) || !JSONFields::read(object, "probe", probe))
        return std::nullopt;
    return ChannelCalibration{volts, probe}.sanitized();
}

} // namespace ScopeKit

#include "ScopeKit/GeneratorSettings.h"

#include "ScopeKit/JSONFields.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ScopeKit {

namespace {

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Rounded half away from zero, then clamped.
double wholeCycles(double value, double fallback, double lo, double hi)
{
    return std::isfinite(value) ? std::clamp(std::round(value), lo, hi) : fallback;
}

} // namespace

double GeneratorSettings::amplitude() const
{
    return std::pow(10.0, levelDB / 20);
}

double GeneratorSettings::peakAboveLevelDB(Waveform waveform)
{
    switch (waveform) {
    case Waveform::whiteNoise:
        // Uniform samples stay within √3 of their RMS, which is √½ of the level's peak.
        return 20 * std::log10(std::sqrt(1.5));
    case Waveform::pinkNoise:
        // Pink noise has no such bound: it is held to 10 dB above its level, about
        // 4.5 times its RMS, which it passes only for a sample or two in many
        // seconds, and the generator limits those.
        return 10;
    default:
        return 0;
    }
}

double GeneratorSettings::highestLevelDB(double capDB) const
{
    // fmin ignores a NaN cap, so the level never rises above full scale.
    return std::fmin(capDB, fullMaximumDB) - peakAboveLevelDB(waveform);
}

GeneratorSettings GeneratorSettings::sanitized(double sampleRate, double capDB) const
{
    // Without a usable rate there is no upper bound; frequencies are only raised to 1 Hz.
    const double upper = std::isnan(sampleRate) ? std::numeric_limits<double>::infinity()
                                                : std::max(100.0, 0.45 * sampleRate);
    auto hertz = [upper](double value) { return std::isfinite(value) ? std::min(std::max(value, 1.0), upper) : 1000; };

    GeneratorSettings s = *this;
    s.frequency = hertz(frequency);
    s.sweepStart = hertz(sweepStart);
    s.sweepEnd = hertz(sweepEnd);
    // fmin ignores a NaN cap, so the level never rises above full scale.
    s.levelDB = std::min(std::max(finiteOr(levelDB, -20), minimumDB), std::fmin(capDB, fullMaximumDB));
    s.duty = std::clamp(finiteOr(duty, 0.5), 0.01, 0.99);
    s.sweepSeconds = std::clamp(finiteOr(sweepSeconds, 10), 0.1, 600.0);
    s.burstOnCycles = wholeCycles(burstOnCycles, 5, 1, 10000);
    s.burstOffCycles = wholeCycles(burstOffCycles, 15, 0, 100000);
    return s;
}

QJsonObject GeneratorSettings::toJSON() const
{
    return {
        {"waveform", JSONFields::text(waveform)},
        {"frequency", frequency},
        {"levelDB", levelDB},
        {"duty", duty},
        {"channels", JSONFields::text(channels)},
        {"mode", JSONFields::text(mode)},
        {"sweepStart", sweepStart},
        {"sweepEnd", sweepEnd},
        {"sweepSeconds", sweepSeconds},
        {"burstOnCycles", burstOnCycles},
        {"burstOffCycles", burstOffCycles},
    };
}

std::optional<GeneratorSettings> GeneratorSettings::fromJSON(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    GeneratorSettings s;
    using JSONFields::read;
    const bool ok = read(object, "waveform", s.waveform)
        && read(object, "frequency", s.frequency)
        && read(object, "levelDB", s.levelDB)
        && read(object, "duty", s.duty)
        && read(object, "channels", s.channels)
        && read(object, "mode", s.mode)
        && read(object, "sweepStart", s.sweepStart)
        && read(object, "sweepEnd", s.sweepEnd)
        && read(object, "sweepSeconds", s.sweepSeconds)
        && read(object, "burstOnCycles", s.burstOnCycles)
        && read(object, "burstOffCycles", s.burstOffCycles);
    if (!ok)
        return std::nullopt;
    return s;
}

} // namespace ScopeKit

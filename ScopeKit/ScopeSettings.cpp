#include "ScopeKit/ScopeSettings.h"

#include "ScopeKit/JSONFields.h"
#include "ScopeKit/Steps.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace ScopeKit {

namespace {

// A finite value clamped to lo … hi; anything else becomes `fallback`.
double clampedOr(double value, double lo, double hi, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

// The nearest value of a 1-2-5 ladder; not a positive finite number gives `fallback`.
double onLadderOr(const std::vector<double>& ladder, double value, double fallback)
{
    return std::isfinite(value) && value > 0 ? Steps::nearest(ladder, value) : fallback;
}

// Decodes an object with `decode(object, value)`, which reads each member and
// says whether all of them were of the right type.
template<typename T, typename Decode>
std::optional<T> decodeObject(const QJsonValue& json, Decode decode)
{
    if (!json.isObject())
        return std::nullopt;
    T value;
    if (!decode(json.toObject(), value))
        return std::nullopt;
    return value;
}

} // namespace

using JSONFields::read;
using JSONFields::text;

Timebase Timebase::sanitized() const
{
    return {onLadderOr(Steps::timePerDivision(), secondsPerDivision, 0.001)};
}

QJsonObject Timebase::toJSON() const
{
    return {{"secondsPerDivision", secondsPerDivision}};
}

std::optional<Timebase> Timebase::fromJSON(const QJsonValue& json)
{
    return decodeObject<Timebase>(json, [](const QJsonObject& o, Timebase& t) {
        return read(o, "secondsPerDivision", t.secondsPerDivision);
    });
}

ChannelSettings ChannelSettings::sanitized() const
{
    ChannelSettings s = *this;
    s.scale = onLadderOr(Steps::scales(), scale, 0.2);
    s.position = clampedOr(position, -4, 4, 0);
    return s;
}

QJsonObject ChannelSettings::toJSON() const
{
    return {{"enabled", enabled}, {"scale", scale}, {"position", position}, {"invert", invert}};
}

std::optional<ChannelSettings> ChannelSettings::fromJSON(const QJsonValue& json)
{
    return decodeObject<ChannelSettings>(json, [](const QJsonObject& o, ChannelSettings& c) {
        return read(o, "enabled", c.enabled) && read(o, "scale", c.scale) && read(o, "position", c.position)
            && read(o, "invert", c.invert);
    });
}

TriggerSettings TriggerSettings::sanitized() const
{
    TriggerSettings s = *this;
    s.source = source > 0 ? 1 : 0;
    s.level = clampedOr(level, -1.5, 1.5, 0);
    s.holdoff = clampedOr(holdoff, 0, 10, 0);
    s.position = clampedOr(position, 0, 1, 0.5);
    s.hysteresis = clampedOr(hysteresis, 0, 0.5, 0.01);
    return s;
}

QJsonObject TriggerSettings::toJSON() const
{
    return {
        {"mode", text(mode)},         {"source", source},     {"level", level},          {"slope", text(slope)},
        {"holdoff", holdoff},         {"position", position}, {"hysteresis", hysteresis},
    };
}

std::optional<TriggerSettings> TriggerSettings::fromJSON(const QJsonValue& json)
{
    return decodeObject<TriggerSettings>(json, [](const QJsonObject& o, TriggerSettings& t) {
        return read(o, "mode", t.mode) && read(o, "source", t.source) && read(o, "level", t.level)
            && read(o, "slope", t.slope) && read(o, "holdoff", t.holdoff) && read(o, "position", t.position)
            && read(o, "hysteresis", t.hysteresis);
    });
}

Cursors Cursors::sanitized() const
{
    if (!std::isfinite(t1) || !std::isfinite(t2) || !std::isfinite(v1) || !std::isfinite(v2))
        return Cursors();
    Cursors s = *this;
    s.levelChannel = levelChannel > 0 ? 1 : 0;
    return s;
}

QJsonObject Cursors::toJSON() const
{
    return {
        {"showTime", showTime}, {"showLevel", showLevel}, {"t1", t1}, {"t2", t2}, {"v1", v1}, {"v2", v2},
        {"levelChannel", levelChannel},
    };
}

std::optional<Cursors> Cursors::fromJSON(const QJsonValue& json)
{
    return decodeObject<Cursors>(json, [](const QJsonObject& o, Cursors& c) {
        return read(o, "showTime", c.showTime) && read(o, "showLevel", c.showLevel) && read(o, "t1", c.t1)
            && read(o, "t2", c.t2) && read(o, "v1", c.v1) && read(o, "v2", c.v2)
            && read(o, "levelChannel", c.levelChannel);
    });
}

SpectrumSettings SpectrumSettings::sanitized() const
{
    SpectrumSettings s = *this;
    // The nearest offered size; a tie goes to the smaller one.
    auto distance = [&](int offered) { return std::llabs(std::int64_t(size) - offered); };
    s.size = sizes.front();
    for (int offered : sizes)
        if (distance(offered) < distance(s.size))
            s.size = offered;
    s.averages = std::clamp(averages, 1, 64);
    s.peakLabels = std::clamp(peakLabels, 0, 8);
    // The level axis is kept or replaced whole: it must be finite and at least 10 dB tall.
    if (!std::isfinite(floorDB) || !std::isfinite(topDB) || topDB - floorDB < 10) {
        s.floorDB = -120;
        s.topDB = 0;
    }
    return s;
}

QJsonObject SpectrumSettings::toJSON() const
{
    return {
        {"size", size},           {"window", text(window)},       {"averages", averages},
        {"peakHold", peakHold},   {"logFrequency", logFrequency}, {"peakLabels", peakLabels},
        {"floorDB", floorDB},     {"topDB", topDB},
    };
}

std::optional<SpectrumSettings> SpectrumSettings::fromJSON(const QJsonValue& json)
{
    return decodeObject<SpectrumSettings>(json, [](const QJsonObject& o, SpectrumSettings& s) {
        return read(o, "size", s.size) && read(o, "window", s.window) && read(o, "averages", s.averages)
            && read(o, "peakHold", s.peakHold) && read(o, "logFrequency", s.logFrequency)
            && read(o, "peakLabels", s.peakLabels) && read(o, "floorDB", s.floorDB) && read(o, "topDB", s.topDB);
    });
}

} // namespace ScopeKit

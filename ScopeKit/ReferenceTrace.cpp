#include "ScopeKit/ReferenceTrace.h"

#include "ScopeKit/JSONFields.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace ScopeKit {

namespace {

bool readSamples(const QJsonObject& object, ReferenceSamples& read)
{
    const QJsonValue json = object.value(QLatin1String("samples"));
    if (json.isUndefined() || json.isNull())
        return true;
    if (!json.isArray())
        return false;
    const QJsonArray array = json.toArray();
    std::vector<float> samples;
    samples.reserve(std::size_t(array.size()));
    for (const QJsonValue& element : array) {
        // A number the float cannot hold would become infinite: the wrong type.
        const double value = element.toDouble();
        if (!element.isDouble() || !(std::fabs(value) <= std::numeric_limits<float>::max()))
            return false;
        samples.push_back(float(value));
    }
    read = std::move(samples);
    return true;
}

} // namespace

ReferenceTrace::ReferenceTrace(QString name, int channel, const ScopeFrame& frame)
    : name(std::move(name))
    , channel(channel)
    , sampleRate(frame.sampleRate)
    , firstSampleTime(frame.firstSampleTime)
{
    if (channel >= 0 && std::size_t(channel) < frame.channels.size())
        samples = frame.channels[std::size_t(channel)];
}

ScopeFrame ReferenceTrace::frame() const
{
    ScopeFrame frame;
    frame.channels = {samples};
    frame.sampleRate = sampleRate;
    frame.firstSampleTime = firstSampleTime;
    frame.triggered = true;
    frame.triggerFrame = 0;
    return frame;
}

QJsonObject ReferenceTrace::toJSON() const
{
    QJsonArray sampleArray;
    // Each float is written as the double it equals, so it reads back exactly.
    for (float sample : samples)
        sampleArray.append(double(sample));
    return {
        {"id", JSONFields::uuidText(id)},
        {"name", name},
        {"channel", channel},
        {"samples", sampleArray},
        {"sampleRate", sampleRate},
        {"firstSampleTime", firstSampleTime},
        {"saved", JSONFields::dateValue(saved, JSONFields::DateCoding::iso8601)},
        {"visible", visible},
    };
}

std::optional<ReferenceTrace> ReferenceTrace::fromJSON(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    ReferenceTrace trace;
    trace.saved = JSONFields::earliestDate();
    using JSONFields::read;
    const bool ok = read(object, "id", trace.id)
        && read(object, "name", trace.name)
        && read(object, "channel", trace.channel)
        && readSamples(object, trace.samples)
        && read(object, "sampleRate", trace.sampleRate)
        && read(object, "firstSampleTime", trace.firstSampleTime)
        && read(object, "saved", trace.saved, JSONFields::DateCoding::iso8601)
        && read(object, "visible", trace.visible);
    if (!ok)
        return std::nullopt;
    return trace;
}

} // namespace ScopeKit

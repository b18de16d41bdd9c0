#pragma once

#include "ScopeKit/ReferenceSamples.h"
#include "ScopeKit/ScopeFrame.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace ScopeKit {

// One channel of a captured frame, kept on screen for comparison.
struct ReferenceTrace {
    QUuid id = QUuid::createUuid();
    QString name = QStringLiteral("Reference");
    int channel = 0; // channel index the trace came from
    ReferenceSamples samples;
    double sampleRate = 48000;
    double firstSampleTime = 0; // seconds relative to the frame's trigger point
    QDateTime saved = QDateTime::currentDateTimeUtc();
    bool visible = true;

    ReferenceTrace() = default;
    // That channel of the frame (no samples when the frame has no such channel), saved now.
    ReferenceTrace(QString name, int channel, const ScopeFrame& frame);

    // A one-channel triggered frame, so that the displays draw it like a capture.
    ScopeFrame frame() const;

    // All eight keys. Decoding reads missing or null keys as defaults (a new id,
    // "Reference", channel 0, no samples, 48 kHz, time 0, 0001-01-01, visible) and
    // fails on a value of the wrong type, including a sample beyond the float range.
    QJsonObject toJSON() const;
    static std::optional<ReferenceTrace> fromJSON(const QJsonValue& json);

    bool operator==(const ReferenceTrace&) const = default;
};

} // namespace ScopeKit

#pragma once

#include <optional>

class QJsonObject;
class QJsonValue;

namespace ScopeKit {

// One measured point of a Bode sweep.
struct BodePoint {
    double frequency = 0; // Hz
    double gainDB = 0;
    std::optional<double> phaseDegrees; // output against channel 1, in (−180, 180]
    double levelDB = 0;                 // the measured tone, dB relative to full scale
    bool valid = false;                 // the point can be trusted

    // Keys are the field names; the phase is left out when absent.
    QJsonObject toJSON() const;
    static std::optional<BodePoint> fromJSON(const QJsonValue& json);

    bool operator==(const BodePoint&) const = default;
};

} // namespace ScopeKit

#pragma once

#include "Platform/RawValue.h"

#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace ScopeKit {

// What a sweep's gain and phase are measured against.
enum class BodeReference {
    channel1,       // channel 1 carries the circuit's input: gain and phase against it
    generatorLevel, // gain against the generator's own amplitude, no phase
};

// The plan of a Bode sweep, stored in every setup under "bode".
struct BodePlan {
    double startHz = 20;
    double stopHz = 20000; // the ends may come in either order
    int pointsPerDecade = 12;
    double levelDB = -12;
    double settleSeconds = 0.05;
    double minimumCycles = 10;
    double minimumSeconds = 0.05;
    BodeReference reference = BodeReference::channel1;

    // A plan read from a setup is used as it stands, so a damaged or hand-edited
    // value must not be able to ask for an endless list or an enormous capture.
    static constexpr int maximumPoints = 1000;
    static constexpr int maximumSamplesPerPoint = 1 << 22;

    // The sweep's frequencies at that rate, ascending, log-spaced; never empty.
    std::vector<double> frequencies(double sampleRate) const;
    // Samples to capture at one frequency: enough cycles and seconds, 64 at least.
    int samplesPerPoint(double frequency, double sampleRate) const;
    // Settle time plus capture time summed over the sweep, seconds.
    double estimatedDuration(double sampleRate) const;

    // All eight keys; decoding takes defaults for missing or null keys and
    // fails on a value of the wrong type or an unknown reference.
    QJsonObject toJSON() const;
    static std::optional<BodePlan> fromJSON(const QJsonValue& json);

    bool operator==(const BodePlan&) const = default;
};

} // namespace ScopeKit

template<>
struct Platform::RawValues<ScopeKit::BodeReference> {
    static constexpr std::array<std::string_view, 2> texts{"channel1", "generatorLevel"};
};

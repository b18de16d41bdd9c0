#pragma once

#include "Platform/RawValue.h"

#include <optional>

class QJsonObject;
class QJsonValue;

namespace ScopeKit {

enum class Waveform { sine, square, triangle, sawtooth, whiteNoise, pinkNoise };
enum class GeneratorMode { continuous, sweep, burst };
enum class OutputChannels { both, left, right, antiphase };

constexpr bool isNoise(Waveform waveform)
{
    return waveform == Waveform::whiteNoise || waveform == Waveform::pinkNoise;
}

// What the generator plays. Values from users or files go through sanitized()
// before they reach the generator.
struct GeneratorSettings {
    // dBFS: the highest level until the user allows full level, the highest after, the lowest.
    static constexpr double safeMaximumDB = -6;
    static constexpr double fullMaximumDB = 0;
    static constexpr double minimumDB = -80;

    Waveform waveform = Waveform::sine;
    double frequency = 1000;        // Hz, in continuous and burst mode
    double levelDB = -20;           // peak level of the periodic waves, dBFS
    double duty = 0.5;              // high fraction of a square period
    OutputChannels channels = OutputChannels::both;
    GeneratorMode mode = GeneratorMode::continuous;
    double sweepStart = 20;         // Hz; a sweep may fall (end below start)
    double sweepEnd = 20000;        // Hz
    double sweepSeconds = 10;
    double burstOnCycles = 5;
    double burstOffCycles = 15;

    // Linear peak amplitude; full scale is 1.
    double amplitude() const;

    // How far above its level a waveform's samples reach, in dB: a periodic
    // wave peaks at its level; noise, which has the RMS of a sine at its level,
    // higher.
    static double peakAboveLevelDB(Waveform waveform);
    // The highest level at which no sample of this waveform passes
    // min(capDB, 0) dBFS: the cap to sanitise with for playing.
    double highestLevelDB(double capDB) const;

    // A copy the generator can play at this sample rate, with the level at most
    // min(capDB, 0). Non-finite numbers take their defaults.
    GeneratorSettings sanitized(double sampleRate, double capDB) const;

    // All eleven keys; decoding takes defaults for missing or null keys, fails on a
    // value of the wrong type or an unknown case name, and does not sanitise.
    QJsonObject toJSON() const;
    static std::optional<GeneratorSettings> fromJSON(const QJsonValue& json);

    bool operator==(const GeneratorSettings&) const = default;
};

} // namespace ScopeKit

template<>
struct Platform::RawValues<ScopeKit::Waveform> {
    static constexpr std::array<std::string_view, 6> texts{"sine", "square", "triangle", "sawtooth", "whiteNoise", "pinkNoise"};
};

template<>
struct Platform::RawValues<ScopeKit::GeneratorMode> {
    static constexpr std::array<std::string_view, 3> texts{"continuous", "sweep", "burst"};
};

template<>
struct Platform::RawValues<ScopeKit::OutputChannels> {
    static constexpr std::array<std::string_view, 4> texts{"both", "left", "right", "antiphase"};
};

#pragma once

#include "Platform/RawValue.h"
#include "ScopeKit/WindowFunction.h"

#include <optional>

class QJsonObject;
class QJsonValue;

// How the instrument is set: plain values with defaults, memberwise equality,
// a JSON object form keyed by member name, and `sanitized` rules that bring a
// stored or edited value back within its limits. JSON decoding takes defaults
// for missing or null keys, fails on a value of the wrong type or an unknown
// case text, and does not sanitise.
namespace ScopeKit {

// The scope picture is 10 divisions across and 8 up.
inline constexpr int horizontalDivisions = 10;
inline constexpr int verticalDivisions = 8;

struct Timebase {
    double secondsPerDivision = 0.001;

    // Snapped to the 1-2-5 ladder of 1 µs … 0.5 s; not a positive finite number gives 1 ms.
    Timebase sanitized() const;

    QJsonObject toJSON() const;
    static std::optional<Timebase> fromJSON(const QJsonValue& json);
    bool operator==(const Timebase&) const = default;
};

struct ChannelSettings {
    bool enabled = true;
    double scale = 0.2;   // level units per vertical division
    double position = 0;  // divisions of the zero line from the centre, −4 … 4
    bool invert = false;

    // Scale snapped to the 1-2-5 ladder of 0.1 m … 100, position clamped.
    ChannelSettings sanitized() const;

    QJsonObject toJSON() const;
    static std::optional<ChannelSettings> fromJSON(const QJsonValue& json);
    bool operator==(const ChannelSettings&) const = default;
};

// `auto` is a C++ keyword: that case is spelt auto_ and stored as "auto".
enum class TriggerMode { auto_, normal, single };
enum class TriggerSlope { rising, falling };

struct TriggerSettings {
    TriggerMode mode = TriggerMode::auto_;
    int source = 0;          // channel whose edges trigger: 0 or 1
    double level = 0;        // sample units, 1.0 is full scale
    TriggerSlope slope = TriggerSlope::rising;
    double holdoff = 0;      // seconds after an accepted trigger in which edges are ignored
    double position = 0.5;   // fraction of the frame before the trigger point
    double hysteresis = 0.01; // how far the signal must go back past the level to re-arm

    TriggerSettings sanitized() const;

    QJsonObject toJSON() const;
    static std::optional<TriggerSettings> fromJSON(const QJsonValue& json);
    bool operator==(const TriggerSettings&) const = default;
};

struct Cursors {
    bool showTime = false;
    bool showLevel = false;
    double t1 = -0.001; // seconds on the frame's time axis, zero at the trigger
    double t2 = 0.001;
    double v1 = 0.2;    // level units
    double v2 = -0.2;
    int levelChannel = 0; // channel the level cursors belong to: 0 or 1

    // Any non-finite position resets every member to its default.
    Cursors sanitized() const;

    QJsonObject toJSON() const;
    static std::optional<Cursors> fromJSON(const QJsonValue& json);
    bool operator==(const Cursors&) const = default;
};

struct SpectrumSettings {
    // The FFT lengths offered, ascending.
    static constexpr std::array<int, 7> sizes{1024, 2048, 4096, 8192, 16384, 32768, 65536};

    int size = 8192;
    WindowFunction window = WindowFunction::hann;
    int averages = 1;     // 1 … 64
    bool peakHold = false;
    bool logFrequency = true;
    int peakLabels = 4;   // 0 … 8
    double floorDB = -120; // bottom of the level axis, dBFS
    double topDB = 0;      // top of the level axis, dBFS

    SpectrumSettings sanitized() const;

    QJsonObject toJSON() const;
    static std::optional<SpectrumSettings> fromJSON(const QJsonValue& json);
    bool operator==(const SpectrumSettings&) const = default;
};

enum class DisplayMode { scope, scopeAndSpectrum, spectrum, xy, bode, spectrogram };

} // namespace ScopeKit

template<>
struct Platform::RawValues<ScopeKit::TriggerMode> {
    static constexpr std::array<std::string_view, 3> texts{"auto", "normal", "single"};
};

template<>
struct Platform::RawValues<ScopeKit::TriggerSlope> {
    static constexpr std::array<std::string_view, 2> texts{"rising", "falling"};
};

template<>
struct Platform::RawValues<ScopeKit::DisplayMode> {
    static constexpr std::array<std::string_view, 6> texts{"scope", "scopeAndSpectrum", "spectrum",
                                                           "xy",    "bode",             "spectrogram"};
};

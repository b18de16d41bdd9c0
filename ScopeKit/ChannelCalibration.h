#pragma once

#include "Platform/RawValue.h"

#include <array>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace ScopeKit {

// Why a calibration from a known signal was refused. It carries no sentence:
// the calibration sheet words each case for the user.
class CalibrationError : public std::exception {
public:
    enum class Kind {
        invalidReference, // the known value or the probe is not a positive finite number
        signalTooSmall,   // the measured level is not finite or below 0.001 FS
        signalClipped,    // the measured level is above 0.69 FS
    };

    explicit CalibrationError(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    const char* what() const noexcept override { return "calibration refused"; }
    bool operator==(const CalibrationError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

// What a full-scale sample of one input channel stands for in volts, and the
// probe or divider ratio in front of the input. Uncalibrated, levels read in FS.
struct ChannelCalibration {
    // How the size of the known signal is given: volts RMS, peak to peak, or peak.
    enum class Reference { rms, peakToPeak, peak };

    // The probe ratios offered to the user.
    static constexpr std::array<double, 3> probeFactors{1, 10, 100};

    std::optional<double> voltsAtFullScale; // volts at the input for a sample of 1.0
    double probe = 1;                       // readings are multiplied by it

    bool isCalibrated() const { return voltsAtFullScale.has_value(); }
    // The form every calibration is kept in: a probe and a factor (volts × probe)
    // positive and finite with a finite reciprocal; else a probe of 1, and
    // uncalibrated.
    ChannelCalibration sanitized() const;
    // A sample times this is the reading: volts when calibrated, FS × probe otherwise.
    double factor() const { return voltsAtFullScale.value_or(1) * probe; }
    double volts(double fullScaleValue) const { return fullScaleValue * factor(); }
    double fullScale(double reading) const { return reading / factor(); }
    // "V" when calibrated, else "FS".
    std::string_view unit() const { return isCalibrated() ? "V" : "FS"; }

    // From a steady sine of known size, `measured` being its AC RMS in FS without
    // the probe. Throws CalibrationError.
    static ChannelCalibration calibrate(Reference reference, double knownValue, double measured, double probe);
    // From the interface's maximum input level: the peak volts of a sine at that level.
    static ChannelCalibration peakVoltsFromDBu(double level, double probe);
    static ChannelCalibration peakVoltsFromDBV(double level, double probe);

    // "probe" always, "voltsAtFullScale" when calibrated. Decoding is lenient: a
    // volts value that is not a positive finite number reads as uncalibrated, such
    // a probe as 1; only a value of the wrong type fails.
    QJsonObject toJSON() const;
    static std::optional<ChannelCalibration> fromJSON(const QJsonValue& json);

    bool operator==(const ChannelCalibration&) const = default;
};

// What a sample of channel `index` is multiplied by to show it: the channel's
// calibration factor, negated when the channel is inverted. Lists shorter than
// the channels mean uncalibrated and not inverted.
double readingFactor(const std::vector<ChannelCalibration>& calibrations, const std::vector<bool>& inverted,
                     std::size_t index);

} // namespace ScopeKit

template<>
struct Platform::RawValues<ScopeKit::ChannelCalibration::Reference> {
    static constexpr std::array<std::string_view, 3> texts{"rms", "peakToPeak", "peak"};
};

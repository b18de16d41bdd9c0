#pragma once

#include <optional>
#include <string>
#include <vector>

namespace SonivetKit {

// A delivery preset: the loudness target with its tolerance and the true-peak
// ceiling a file is judged against. The five built-in presets are the only ones.
struct DeliverySpec {
    std::string id;                      // stable, stored in the settings
    std::string name;
    double target = 0;                   // integrated loudness, LUFS
    double tolerance = 0;                // a file passes within ±tolerance, LU
    double maxTruePeak = 0;              // dBTP
    std::optional<double> louderCeiling; // dBTP, for files louder than the target
    bool toleranceIsOurs = false;        // the publisher gives no tolerance
    std::optional<std::string> caution;  // check this before relying on the preset
    std::string summary;
    std::string sourceName;
    std::optional<std::string> sourceURL;

    friend bool operator==(const DeliverySpec&, const DeliverySpec&) = default;

    // The five presets in menu order; EBU R 128 first.
    static const std::vector<DeliverySpec>& all();
    static DeliverySpec ebuR128();
    static DeliverySpec applePodcasts();
    static DeliverySpec spotify();
    static DeliverySpec youtube();
    static DeliverySpec atscA85();

    // The preset with exactly this id (case matters); callers fall back to ebuR128().
    static std::optional<DeliverySpec> preset(const std::string& id);

    // The true-peak ceiling for a file of this integrated loudness: the louder
    // ceiling once the rounded loudness is above the target, else maxTruePeak.
    double ceiling(std::optional<double> integrated) const;

    // The rule in one line, e.g. "−23.0 LUFS ±0.5 LU, true peak ≤ −1.0 dBTP".
    std::string oneLine() const;

    // The name as it goes into file names: up to the first " (", without "/".
    std::string fileSafeName() const;
};

} // namespace SonivetKit

#pragma once

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/LoudnessResult.h"

#include <optional>
#include <string>
#include <variant>

namespace SonivetKit {

// What a fixed copy of a file needs to meet a preset.
struct FixPlan {
    // Gain alone; the copy is expected at this loudness and true peak. The note
    // says why the gain stops short of the target, when it does.
    struct Gain {
        double gain = 0;       // dB
        double loudness = 0;   // LUFS
        double truePeak = 0;   // dBTP
        std::optional<std::string> note;
        friend bool operator==(const Gain&, const Gain&) = default;
    };
    // The full gain with the true-peak limiter at this ceiling; at least this
    // much gain reduction is expected.
    struct Limit {
        double gain = 0;       // dB
        double loudness = 0;   // LUFS
        double ceiling = 0;    // dBTP
        double reduction = 0;  // dB
        friend bool operator==(const Limit&, const Limit&) = default;
    };
    // No fix is possible; the reason says why.
    struct Refused {
        std::string reason;
        friend bool operator==(const Refused&, const Refused&) = default;
    };
    // The file passes; nothing to do.
    struct AlreadyPasses {
        friend bool operator==(const AlreadyPasses&, const AlreadyPasses&) = default;
    };

    std::variant<Gain, Limit, Refused, AlreadyPasses> action;

    friend bool operator==(const FixPlan&, const FixPlan&) = default;

    static FixPlan plan(const LoudnessResult& result, const DeliverySpec& spec);

    // The plan in the Fix column, e.g. "+3.2 dB → −16.0 LUFS".
    std::string shortText() const;

    // The long explanation of a Limit plan; absent for the other cases.
    std::optional<std::string> explanation() const;
};

} // namespace SonivetKit

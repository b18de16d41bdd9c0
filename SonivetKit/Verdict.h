#pragma once

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/LoudnessResult.h"

#include <optional>
#include <string>
#include <vector>

namespace SonivetKit {

// How a reading stands against a preset. Computed whenever it is shown, never stored.
struct Verdict {
    enum class Status { pass, fail, unmeasurable };

    Status status = Status::unmeasurable;
    std::optional<double> delta;  // integrated minus target, LU, at one decimal
    bool loudnessOK = false;
    bool peakOK = true;
    double ceiling = 0;           // the true-peak ceiling that applied, dBTP
    std::vector<std::string> problems;  // loudness first, then true peak

    friend bool operator==(const Verdict&, const Verdict&) = default;

    // Readings are compared with the limits after rounding to one decimal, with
    // a slack of 1e-9, so a value that shows as the limit passes.
    static Verdict judge(const LoudnessResult& result, const DeliverySpec& spec);

    // The problems joined by "; " (empty when there are none).
    std::string problemText() const;

    // "Pass", or the label with the problems: "Fail: 2.4 LU too quiet; …".
    std::string line() const;
};

// "Pass", "Fail", "No reading".
std::string label(Verdict::Status status);

} // namespace SonivetKit

#pragma once

namespace SonivetKit {

// One second-order filter section normalised to a0 = 1:
//   y[n] = b0·x[n] + b1·x[n−1] + b2·x[n−2] − a1·y[n−1] − a2·y[n−2]
struct Biquad {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    // Magnitude response in dB at `frequency` Hz for a section running at `sampleRate` Hz.
    double response(double frequency, double sampleRate) const;

    friend bool operator==(const Biquad&, const Biquad&) = default;
};

} // namespace SonivetKit

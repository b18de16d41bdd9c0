#pragma once

#include <span>
#include <vector>

namespace ScopeKit {

// A second-order filter in direct form I, with the designs of the demo circuits.
// (The loudness engine has its own, unrelated Biquad.)
struct Biquad {
    // Coefficients, normalised so that a0 = 1.
    double b0, b1, b2, a1, a2;
    // State: the last two inputs and outputs.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    struct Response {
        double gainDB;
        double phaseDegrees;   // in (−180, 180]
    };

    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);

    // Cookbook designs; the frequency is limited to 0.49 × the sample rate.
    static Biquad lowPass(double frequency, double q, double sampleRate);
    static Biquad highPass(double frequency, double q, double sampleRate);
    static Biquad bandPass(double frequency, double q, double sampleRate);   // 0 dB at the peak
    // First order, by the bilinear transform.
    static Biquad firstOrderLowPass(double frequency, double sampleRate);

    double process(double x);
    std::vector<float> process(std::span<const float> samples);
    void reset();

    // Gain and phase of the coefficients at a frequency; the gain is never below −300 dB.
    Response response(double frequency, double sampleRate) const;

    bool operator==(const Biquad&) const = default;
};

} // namespace ScopeKit

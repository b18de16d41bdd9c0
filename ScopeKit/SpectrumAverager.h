#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ScopeKit {

// Smooths successive amplitude spectra in the power domain and holds the
// maximum of the averaged power per bin; keeps both in dB for display.
struct SpectrumAverager {
    std::vector<float> average; // averaged power per bin
    std::vector<float> peak; // held maximum of `average`
    // `average` as the amplitude in dB (SpectrumAnalyzer::decibels), written
    // afresh by each add: a caller may take it (swap) rather than copy it.
    std::vector<float> levels;
    std::vector<float> peakLevels; // `peak` likewise, kept from add to add
    std::int64_t count = 0;     // spectra added since the last reset

    // The first `averages` spectra after a reset form their running mean; later
    // ones enter as an exponential average of factor 1/averages. A spectrum of
    // another length starts afresh.
    void add(std::span<const float> spectrum, std::int64_t averages);
    void reset();

    std::vector<float> averageMagnitudes() const;
    std::vector<float> peakMagnitudes() const;
};

} // namespace ScopeKit

#pragma once

#include "ScopeKit/WindowFunction.h"

#include <memory>
#include <span>
#include <vector>

namespace ScopeKit {

// Amplitude spectrum of the newest N samples, scaled so that a sine of peak
// amplitude A centred on a bin reads A under every window (DC reads the mean).
// Working storage is reused by every call: one thread at a time.
class SpectrumAnalyzer final {
public:
    // None when size is not a power of two in 16 … 65536 or the transform
    // cannot be prepared.
    static std::unique_ptr<SpectrumAnalyzer> initialize(int size, WindowFunction window);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    int size() const { return size_; }
    WindowFunction window() const { return window_; }
    const std::vector<float>& coefficients() const { return coefficients_; }
    float coherentGain() const { return coherentGain_; }

    int binCount() const { return size_ / 2 + 1; }
    double frequency(double bin, double sampleRate) const { return bin * sampleRate / size_; }

    // N/2 + 1 amplitudes; a short input is zero-filled at the front.
    std::vector<float> magnitudes(std::span<const float> samples);
    // The same in storage the analyzer keeps, valid until its next call: no
    // allocation per update.
    std::span<const float> magnitudesView(std::span<const float> samples);
    // The same spectrum in dB.
    std::vector<float> levels(std::span<const float> samples);
    // 20·log10(max(a, 1e−12)) per element, in float, within 4 units in the last place.
    static std::vector<float> decibels(std::span<const float> amplitudes);

private:
    struct Transform;
    SpectrumAnalyzer(int size, WindowFunction window, std::unique_ptr<Transform> transform);

    const int size_;
    const WindowFunction window_;
    const std::vector<float> coefficients_;
    const float coherentGain_;
    std::unique_ptr<Transform> transform_;
    std::vector<float> amplitudes_;
};

} // namespace ScopeKit

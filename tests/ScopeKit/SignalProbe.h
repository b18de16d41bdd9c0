#pragma once

// Independent measurements of rendered signals for the generator and demo tests:
// a single-frequency DFT and octave-band noise densities from FFTW.

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace SignalProbe {

// The component A·cos(2π·f·t + φ) of x as A·e^{jφ}. Exact for whole cycles in x.
inline std::complex<double> tone(std::span<const float> x, double frequency, double sampleRate)
{
    const double w = 2 * std::numbers::pi * frequency / sampleRate;
    std::complex<double> sum = 0;
    for (std::size_t n = 0; n < x.size(); ++n)
        sum += static_cast<double>(x[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return sum * 2.0 / static_cast<double>(x.size());
}

inline double amplitude(std::span<const float> x, double frequency, double sampleRate)
{
    return std::abs(tone(x, frequency, sampleRate));
}

// The amplitude of every bin k (k·fs/N hertz) of x, with a rectangular window.
inline std::vector<double> amplitudes(std::span<const float> x)
{
    const int n = static_cast<int>(x.size());
    std::vector<double> in(x.begin(), x.end());
    std::vector<fftw_complex> out(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    std::vector<double> result(n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
        result[k] = std::hypot(out[k][0], out[k][1]) * 2 / n;
    return result;
}

inline double rms(std::span<const float> x)
{
    double sum = 0;
    for (float v : x)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

inline double dB(double ratio)
{
    return 20 * std::log10(ratio);
}

// Mean power per hertz in each octave [f, 2f) for f in octaveStarts: Hann-windowed
// segments of 8192 samples, half overlapped, averaged (Welch's method).
inline std::vector<double> octaveDensities(std::span<const float> x, double sampleRate, std::span<const double> octaveStarts)
{
    constexpr int n = 8192;
    std::vector<double> in(n), window(n), power(n / 2 + 1, 0.0);
    std::vector<fftw_complex> out(n / 2 + 1);
    for (int i = 0; i < n; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
        for (int i = 0; i < n; ++i)
            in[i] = x[start + i] * window[i];
        fftw_execute(plan);
        for (int k = 0; k <= n / 2; ++k)
            power[k] += out[k][0] * out[k][0] + out[k][1] * out[k][1];
    }
    fftw_destroy_plan(plan);

    const double binWidth = sampleRate / n;
    std::vector<double> densities;
    for (double f : octaveStarts) {
        double sum = 0;
        int bins = 0;
        for (int k = static_cast<int>(std::ceil(f / binWidth)); k * binWidth < 2 * f; ++k, ++bins)
            sum += power[k];
        densities.push_back(sum / bins);
    }
    return densities;
}

} // namespace SignalProbe

#include "ScopeKit/WindowFunction.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace ScopeKit {

namespace {

// w at phase a = 2π·i/N.
double windowValue(WindowFunction window, double a)
{
    switch (window) {
    case WindowFunction::hann:
        return 0.5 - 0.5 * std::cos(a);
    case WindowFunction::blackmanHarris:
        return 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
    case WindowFunction::flatTop:
        return 0.21557895 - 0.41663158 * std::cos(a) + 0.277263158 * std::cos(2 * a)
             - 0.083578947 * std::cos(3 * a) + 0.006947368 * std::cos(4 * a);
    case WindowFunction::rectangular:
        return 1;
    }
    return 1;
}

} // namespace

std::vector<float> coefficients(WindowFunction window, int count)
{
    std::vector<float> w(count > 0 ? size_t(count) : 0);
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = float(windowValue(window, 2 * std::numbers::pi * double(i) / double(count)));
    return w;
}

int halfWidth(WindowFunction window)
{
    switch (window) {
    case WindowFunction::hann: return 2;
    case WindowFunction::blackmanHarris: return 4;
    case WindowFunction::flatTop: return 5;
    case WindowFunction::rectangular: return 1;
    }
    return 1;
}

double noiseBandwidth(WindowFunction window)
{
    // Summing 4096 points is kept out of the four status ticks a second: each
    // window's value is worked out once.
    static const auto table = [] {
        std::array<double, Platform::allCases<WindowFunction>().size()> values{};
        const int n = 4096;
        for (WindowFunction w : Platform::allCases<WindowFunction>()) {
            double sum = 0, sumOfSquares = 0;
            for (float c : coefficients(w, n)) {
                sum += c;
                sumOfSquares += double(c) * c;
            }
            values[size_t(w)] = n * sumOfSquares / (sum * sum);
        }
        return values;
    }();
    return table[size_t(window)];
}

double gainAtOffset(WindowFunction window, double offset)
{
    if (offset == 0)
        return 1;
    const double x = offset;
    if (window == WindowFunction::hann) {
        // At one bin the closed form is 0/0; its limit is one half.
        if (std::abs(std::abs(x) - 1) < 1e-9)
            return 0.5;
        const double px = std::numbers::pi * x;
        return std::abs(std::sin(px) / px / (1 - x * x));
    }
    // The 1024-point windows in double, built once (thread-safe static).
    constexpr int n = 1024;
    static const auto tables = [] {
        std::array<std::array<double, n>, Platform::RawValues<WindowFunction>::texts.size()> t{};
        for (auto w : Platform::allCases<WindowFunction>())
            for (int i = 0; i < n; ++i)
                t[size_t(w)][size_t(i)] = windowValue(w, 2 * std::numbers::pi * i / n);
        return t;
    }();
    const auto& w = tables[size_t(window)];
    // e^(−2πi·x·i/n) by repeated rotation: exact enough in double over 1024 steps.
    const std::complex<double> rotation = std::polar(1.0, -2 * std::numbers::pi * x / n);
    std::complex<double> phasor = 1, response = 0;
    double sum = 0;
    for (double wi : w) {
        response += wi * phasor;
        phasor *= rotation;
        sum += wi;
    }
    return std::abs(response) / sum;
}

} // namespace ScopeKit

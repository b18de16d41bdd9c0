#include "ScopeKit/WindowFunction.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>

namespace ScopeKit {

namespace {

// Every window here is a sum of cosines: w(a) = Σ terms[m]·cos(m·a).
std::span<const double> cosineTerms(WindowFunction window)
{
    static constexpr double hann[] = {0.5, -0.5};
    static constexpr double blackmanHarris[] = {0.35875, -0.48829, 0.14128, -0.01168};
    static constexpr double flatTop[] = {0.21557895, -0.41663158, 0.277263158, -0.083578947, 0.006947368};
    static constexpr double rectangular[] = {1};
    switch (window) {
    case WindowFunction::hann:
        return hann;
    case WindowFunction::blackmanHarris:
        return blackmanHarris;
    case WindowFunction::flatTop:
        return flatTop;
    case WindowFunction::rectangular:
        return rectangular;
    }
    return rectangular;
}

// w at phase a = 2π·i/N, summed in the order of the terms.
double windowValue(WindowFunction window, double a)
{
    const std::span<const double> terms = cosineTerms(window);
    double w = terms[0];
    for (size_t m = 1; m < terms.size(); ++m)
        w += terms[m] * std::cos(double(m) * a);
    return w;
}

// Σ e^(−2πi·y·k/n) over k < n without its phase: sin(πy)/sin(πy/n), n at y = 0.
double dirichlet(double y, int n)
{
    return y == 0 ? n : std::sin(std::numbers::pi * y) / std::sin(std::numbers::pi * y / n);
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
    // The response of the 1024-point window in closed form: each cosine term
    // cos(m·a) adds two Dirichlet kernels at x ∓ m, turned against each other
    // by 2πm/n; the phase they share drops out of the magnitude.
    constexpr int n = 1024;
    const std::span<const double> terms = cosineTerms(window);
    std::complex<double> response = 0;
    for (size_t m = 0; m < terms.size(); ++m) {
        const std::complex<double> turn = std::polar(1.0, std::numbers::pi * double(m) / n);
        const double sign = m % 2 ? -0.5 : 0.5;
        response +=
            terms[m] * sign * (dirichlet(x - double(m), n) * std::conj(turn) + dirichlet(x + double(m), n) * turn);
    }
    return std::abs(response) / (n * terms[0]);
}

} // namespace ScopeKit

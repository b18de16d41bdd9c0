#include "ScopeKit/SpectrumAnalyzer.h"

#include "ScopeKit/FFTPlans.h"
#include "ScopeKit/SpectrumKernels.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace ScopeKit {

namespace {

float mean(const std::vector<float>& values)
{
    return float(std::accumulate(values.begin(), values.end(), 0.0) / double(values.size()));
}

} // namespace

// The SIMD-aligned working arrays. The plan is asked for at each transform,
// as a measured one replaces the estimated one when it is ready.
struct SpectrumAnalyzer::Transform {
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    ~Transform()
    {
        fftwf_free(input);
        fftwf_free(output);
    }
};

std::unique_ptr<SpectrumAnalyzer> SpectrumAnalyzer::initialize(int size, WindowFunction window)
{
    if (size < 16 || size > 65536 || !std::has_single_bit(unsigned(size)))
        return nullptr;
    auto transform = std::make_unique<Transform>();
    transform->input = fftwf_alloc_real(size_t(size));
    transform->output = fftwf_alloc_complex(size_t(size / 2 + 1));
    if (!FFTPlans::realPlan(size) || !transform->input || !transform->output)
        return nullptr;
    return std::unique_ptr<SpectrumAnalyzer>(new SpectrumAnalyzer(size, window, std::move(transform)));
}

SpectrumAnalyzer::SpectrumAnalyzer(int size, WindowFunction window, std::unique_ptr<Transform> transform)
    : size_(size)
    , window_(window)
    , coefficients_(ScopeKit::coefficients(window, size))
    , coherentGain_(mean(coefficients_))
    , transform_(std::move(transform))
{
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

std::vector<float> SpectrumAnalyzer::magnitudes(std::span<const float> samples)
{
    const std::span<const float> amplitudes = magnitudesView(samples);
    return {amplitudes.begin(), amplitudes.end()};
}

std::span<const float> SpectrumAnalyzer::magnitudesView(std::span<const float> samples)
{
    const size_t n = size_t(size_);
    const size_t taken = std::min(n, samples.size());
    const size_t lead = n - taken;
    float* in = transform_->input;
    std::fill(in, in + lead, 0.0f);
    const float* newest = samples.data() + (samples.size() - taken);
    for (size_t i = lead; i < n; ++i)
        in[i] = newest[i - lead] * coefficients_[i];

    fftwf_execute_dft_r2c(FFTPlans::realPlan(size_), in, transform_->output);

    // FFTW returns the unnormalised sum X_k; one-sided amplitudes double every
    // bin but DC and Nyquist.
    const float scale = 1.0f / (float(size_) * coherentGain_);
    std::vector<float>& amplitudes = amplitudes_;
    amplitudes.resize(static_cast<size_t>(binCount()));
    SpectrumKernels::amplitudes(&transform_->output[0][0], 2.0f * scale, amplitudes.data(), amplitudes.size());
    amplitudes.front() *= 0.5f;
    amplitudes.back() *= 0.5f;
    return amplitudes;
}

std::vector<float> SpectrumAnalyzer::levels(std::span<const float> samples)
{
    return decibels(magnitudes(samples));
}

std::vector<float> SpectrumAnalyzer::decibels(std::span<const float> amplitudes)
{
    std::vector<float> db(amplitudes.size());
    SpectrumKernels::decibels(amplitudes.data(), db.data(), db.size());
    return db;
}

} // namespace ScopeKit

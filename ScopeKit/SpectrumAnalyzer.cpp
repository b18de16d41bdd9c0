#include "ScopeKit/SpectrumAnalyzer.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>

namespace ScopeKit {

namespace {

// FFTW's planner is not thread-safe, and the Live core makes a new analyser on
// every settings change: each size is planned once, under a lock, and the plan
// shared. Executing a plan on other (equally aligned) arrays is thread-safe.
// The plans and FFTW's own planner state are released when the process ends.
class PlanCache {
public:
    fftwf_plan plan(int size)
    {
        std::lock_guard lock(mutex_);
        auto found = plans_.find(size);
        if (found != plans_.end())
            return found->second;
        float* in = fftwf_alloc_real(size_t(size));
        fftwf_complex* out = fftwf_alloc_complex(size_t(size / 2 + 1));
        fftwf_plan plan = nullptr;
        if (in && out)
            plan = fftwf_plan_dft_r2c_1d(size, in, out, FFTW_ESTIMATE);
        fftwf_free(in);
        fftwf_free(out);
        if (plan)
            plans_.emplace(size, plan);
        return plan;
    }

    ~PlanCache()
    {
        for (auto& [size, plan] : plans_)
            fftwf_destroy_plan(plan);
        fftwf_cleanup();
    }

private:
    std::mutex mutex_;
    std::map<int, fftwf_plan> plans_;
};

fftwf_plan sharedPlan(int size)
{
    static PlanCache cache;
    return cache.plan(size);
}

float mean(const std::vector<float>& values)
{
    return float(std::accumulate(values.begin(), values.end(), 0.0) / double(values.size()));
}

} // namespace

// The plan and its SIMD-aligned working arrays.
struct SpectrumAnalyzer::Transform {
    fftwf_plan plan = nullptr;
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
    transform->plan = sharedPlan(size);
    transform->input = fftwf_alloc_real(size_t(size));
    transform->output = fftwf_alloc_complex(size_t(size / 2 + 1));
    if (!transform->plan || !transform->input || !transform->output)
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
    const size_t n = size_t(size_);
    const size_t taken = std::min(n, samples.size());
    const size_t lead = n - taken;
    float* in = transform_->input;
    std::fill(in, in + lead, 0.0f);
    const float* newest = samples.data() + (samples.size() - taken);
    for (size_t i = lead; i < n; ++i)
        in[i] = newest[i - lead] * coefficients_[i];

    fftwf_execute_dft_r2c(transform_->plan, in, transform_->output);

    // FFTW returns the unnormalised sum X_k; one-sided amplitudes double every
    // bin but DC and Nyquist.
    const float scale = 1.0f / (float(size_) * coherentGain_);
    const fftwf_complex* out = transform_->output;
    std::vector<float> amplitudes(static_cast<size_t>(binCount()));
    for (size_t k = 0; k < amplitudes.size(); ++k)
        amplitudes[k] = 2.0f * scale * std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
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
    for (size_t i = 0; i < db.size(); ++i)
        db[i] = 20.0f * std::log10(std::max(amplitudes[i], 1e-12f));
    return db;
}

} // namespace ScopeKit

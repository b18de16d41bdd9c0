#include "SonivetKit/detail/DoubledStream.h"

#include "Platform/HotKernel.h"
#include "SonivetKit/detail/InterpolationTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace SonivetKit::DoubledStream {

namespace {

// The doubling filter: a windowed sinc flat to 0.465 of the sample rate, down
// 3 dB at 0.475 and 46 dB at 0.49, the response of a very-high-quality
// resampler. Near the Nyquist frequency, where and how steeply a converter
// cuts decides how high the peaks of full-band material ring.
constexpr int halfWidth = 72;
constexpr double beta = 6;
constexpr double cutoff = 0.478;

constexpr int lanes = 16;
// Around a chunk the doubled stream reaches 8 frames either side (the 8x
// table's reach), and each doubled point halfWidth frames further.
constexpr std::int64_t doubledFrames = chunk + 16;
static_assert(doubledFrames % 16 == 0);
static_assert(lead == 8 + halfWidth - 1 && lag == 8 + halfWidth);

// The two phases of the doubling filter, halved by their symmetry: `onSample`
// gives the points at the samples (its middle tap last), `halfway` those
// half-way between them.
struct DoublingTaps {
    std::array<float, halfWidth> onSample;
    std::array<float, halfWidth> halfway;
    // No reconstructed value exceeds this × the largest input sample it weighs.
    float bound;
};

// The largest Σ|weight| over the input samples of any reconstructed value:
// the doubled points themselves, and the 8x values between them, each of
// which weighs 32 doubled points.
double reconstructionBound(const std::vector<double>& onSample, const std::vector<double>& halfway)
{
    const auto& table = interpolationTable(8);
    double largest = 0;
    for (const auto* filter : {&onSample, &halfway}) {
        double sum = 0;
        for (double tap : *filter)
            sum += std::fabs(tap);
        largest = std::max(largest, sum);
    }
    // An 8x value between doubled points 15 and 16 of its taps, as weights on
    // the input samples (index 0 is the sample of doubled point 0), for either
    // kind of doubled point 0.
    for (int parity = 0; parity < 2; ++parity)
        for (const InterpolationPhase& phase : table) {
            std::vector<double> weights(2 * halfWidth + 17, 0.0);
            for (int t = 0; t < 32; ++t) {
                const int point = parity + t;  // doubled points from 0, 2·sample + parity
                const auto& filter = point % 2 ? halfway : onSample;
                const int first = point / 2 - (halfWidth - 1) + halfWidth - 1;
                for (std::size_t j = 0; j < filter.size(); ++j)
                    weights[std::size_t(first) + j] += phase[t] * filter[j];
            }
            double sum = 0;
            for (double w : weights)
                sum += std::fabs(w);
            largest = std::max(largest, sum);
        }
    return largest;
}

const DoublingTaps& doublingTaps()
{
    static const DoublingTaps taps = [] {
        std::vector<double> onSample(2 * halfWidth - 1), halfway(2 * halfWidth);
        for (int j = 0; j < 2 * halfWidth; ++j) {
            if (j < 2 * halfWidth - 1)
                onSample[j] = kaiserSinc(halfWidth - 1 - j, halfWidth, beta, cutoff);
            halfway[j] = kaiserSinc(halfWidth - 0.5 - j, halfWidth, beta, cutoff);
        }
        for (auto* filter : {&onSample, &halfway}) {
            double sum = 0;
            for (double tap : *filter)
                sum += tap;
            for (double& tap : *filter)
                tap /= sum;
        }
        DoublingTaps t{};
        for (int j = 0; j < halfWidth; ++j) {
            t.onSample[j] = float(onSample[j]);
            t.halfway[j] = float(halfway[j]);
        }
        // Widened by far more than single-precision rounding can add.
        t.bound = float(reconstructionBound(onSample, halfway) * 1.001);
        return t;
    }();
    return taps;
}

// The doubled stream for the doubledFrames points around a chunk:
// onSample[k] at work[k + halfWidth - 1], halfway[k] between it and the next
// sample. `work` holds doubledFrames + 2·halfWidth − 1 samples. All vectors of
// points are summed side by side, so that no sum waits on the one before, and
// from the middle outwards, so that each late sample serves two taps.
SONIVET_HOT_KERNEL
void doubleRate(const float* __restrict work, const DoublingTaps& taps, float* __restrict onSample,
                float* __restrict halfway)
{
    typedef float Lanes __attribute__((vector_size(lanes * sizeof(float))));
    constexpr int vectors = int(doubledFrames / lanes);
    Lanes on[vectors], half[vectors], late[vectors];
    for (int v = 0; v < vectors; ++v) {
        Lanes middle, next;
        std::memcpy(&middle, work + v * lanes + halfWidth - 1, sizeof middle);
        std::memcpy(&next, work + v * lanes + halfWidth, sizeof next);
        on[v] = middle * taps.onSample[halfWidth - 1];
        half[v] = (middle + next) * taps.halfway[halfWidth - 1];
        late[v] = next;
    }
    for (int t = halfWidth - 2; t >= 0; --t)
        for (int v = 0; v < vectors; ++v) {
            Lanes early, later;
            std::memcpy(&early, work + v * lanes + t, sizeof early);
            std::memcpy(&later, work + v * lanes + 2 * halfWidth - 1 - t, sizeof later);
            on[v] += (early + late[v]) * taps.onSample[t];
            half[v] += (early + later) * taps.halfway[t];
            late[v] = later;
        }
    std::memcpy(onSample, on, sizeof on);
    std::memcpy(halfway, half, sizeof half);
}

} // namespace

float bound() { return doublingTaps().bound; }

void points(const float* frames, float* points)
{
    float onSample[doubledFrames];
    float halfway[doubledFrames];
    doubleRate(frames - lead, doublingTaps(), onSample, halfway);
    // Interleaved from 8 frames before the chunk, whose first frame is then
    // point 16; the 8x values need the points from 15 before it.
    for (std::int64_t k = 0; k < doubledFrames; ++k) {
        if (k > 0)
            points[2 * k - 1] = onSample[k];
        points[2 * k] = halfway[k];
    }
}

} // namespace SonivetKit::DoubledStream

#include "SonivetKit/detail/TruePeakLimiter.h"

#include "SonivetKit/detail/DoubledStream.h"
#include "SonivetKit/detail/InterpolationTable.h"
#include "SonivetKit/detail/Precondition.h"
#include "SonivetKit/detail/VectorKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace SonivetKit {

namespace {

// The estimate of frame k weighs the samples from k - lead to k + lag.
constexpr std::int64_t lead = DoubledStream::lead;
constexpr std::int64_t peakDelay = DoubledStream::lag;
constexpr std::int64_t historyLength = lead + peakDelay;
constexpr std::size_t compactAfter = 4096;

// A frame counts as limited below -0.1 dB.
const double limitedBelow = std::pow(10.0, -0.1 / 20.0);

constexpr std::int64_t chunk = DoubledStream::chunk;  // frames whose estimate is skipped or done together

int lookaheadFrames(double lookahead, double sampleRate)
{
    const double frames = std::round(lookahead * sampleRate);
    require(std::isfinite(frames) && frames <= std::numeric_limits<int>::max(), "limiter look-ahead out of range");
    return std::max(1, static_cast<int>(frames));
}

} // namespace

TruePeakLimiter::TruePeakLimiter(int channels, double sampleRate, double ceiling, double lookahead, double release)
    : channels_(channels)
    , peakIndex_(-peakDelay)
{
    require(channels > 0, "a limiter needs at least one channel");
    require(sampleRate > 0, "a limiter needs a sample rate above 0");
    threshold_ = std::pow(10.0, ceiling / 20.0);
    window_ = lookaheadFrames(lookahead, sampleRate);
    alpha_ = std::exp(-1.0 / std::max(sampleRate * release, 1.0));
    history_.assign(channels, std::vector<double>(historyLength, 0.0));
    pending_.resize(channels);
    out_.resize(channels);
    // Live entries of the queue lie within one window; dead ones before its
    // head are dropped once more than compactAfter have collected.
    queueValue_.resize(std::size_t(window_) + compactAfter + 2);
    queueIndex_.resize(queueValue_.size());
    // The smoothed gains are summed as integer multiples of 1/unit, a sum that
    // never drifts: exact for gains of 0.5 and above (and W below 512), within
    // 1/unit below; W of them stay under 2^62.
    unit_ = std::ldexp(1.0, std::min(53, 62 - int(std::bit_width(unsigned(window_)))));
    ring_.assign(window_, std::int64_t(unit_));
    ringSum_ = std::int64_t(unit_) * window_;
    skip_ = window_ - 1;
    narrowWork_.resize(std::size_t(chunk + historyLength));
    interpolated_.resize(std::size_t(3 * chunk));
    // Leading unit gains make the first real gain the last entry of a full window.
    const std::vector<double> ones(std::size_t(window_ - 1), 1.0);
    pushGains(ones.data(), ones.size());
}

double TruePeakLimiter::maxReduction() const
{
    return minimumGain_ >= 1.0 ? 0.0 : -20.0 * std::log10(minimumGain_);
}

double TruePeakLimiter::limitedFraction() const
{
    return framesOut_ == 0 ? 0.0 : double(limitedFrames_) / double(framesOut_);
}

const std::vector<std::vector<double>>& TruePeakLimiter::process(const std::vector<std::vector<double>>& blocks)
{
    require(blocks.size() == std::size_t(channels_), "a limiter takes one block per channel");
    const std::size_t n = blocks[0].size();
    for (const auto& block : blocks)
        require(block.size() == n, "a limiter takes blocks of equal length");
    if (n == 0) {
        for (auto& out : out_)
            out.clear();
        return out_;
    }

    for (int c = 0; c < channels_; ++c) {
        std::vector<double>& pending = pending_[c];
        const std::size_t start = pending.size();
        pending.resize(start + n);
        double* cleaned = pending.data() + start;
        replaceNonFinite(blocks[c].data(), cleaned, std::int64_t(n));
        measurePeaks(c, cleaned, std::int64_t(n));
    }
    framesIn_ += std::int64_t(n);
    pushPeaks(std::int64_t(n), std::numeric_limits<std::int64_t>::max());
    return drain();
}

const std::vector<std::vector<double>>& TruePeakLimiter::flush()
{
    // Zeros after the end let the estimate reach the last real frames.
    const double zeros[peakDelay] = {};
    for (int c = 0; c < channels_; ++c)
        measurePeaks(c, zeros, peakDelay);
    pushPeaks(peakDelay, framesIn_);
    const std::vector<double> ones(std::size_t(window_ - 1), 1.0);
    pushGains(ones.data(), ones.size());
    return drain();
}

// Per frame k of the block: the largest magnitude over the channels of the
// sample `peakDelay` frames behind and of the waveform from it to the next
// sample, as the meter's 32 taps estimate it (the 8x table) and as a
// high-quality converter reconstructs it (the 8x table between the points of
// the doubled stream). Near the Nyquist frequency the two part: the short
// taps miss peaks that such content raises, and overshoot others.
void TruePeakLimiter::measurePeaks(int channel, const double* block, std::int64_t n)
{
    const std::size_t size = std::size_t(n);
    if (work_.size() < size + historyLength)
        work_.assign(size + historyLength, 0.0);
    if (peaks_.size() < size)
        peaks_.resize(size);

    std::vector<double>& history = history_[channel];
    double* work = work_.data();
    double* peaks = peaks_.data();
    std::copy(history.begin(), history.end(), work);
    std::copy(block, block + n, work + historyLength);

    // The first channel starts the frame's peaks, the others raise them.
    if (channel == 0)
        for (std::int64_t k = 0; k < n; ++k)
            peaks[k] = std::abs(work[k + lead]);
    else
        for (std::int64_t k = 0; k < n; ++k)
            peaks[k] = std::max(peaks[k], std::abs(work[k + lead]));
    // A chunk whose values cannot pass the threshold needs no gain below 1
    // and lowers none of its neighbours', so its estimate is skipped: where
    // the bound on the values says so, and between doubled points that stay
    // under the threshold by the grid margin. Its peaks stay lower, and every
    // gain comes out the same. Single precision is ample for a gain held
    // 0.1 dB below the ceiling.
    static const double tableBound = interpolationGainBound(interpolationTable(8));
    const double reconstructionBound = DoubledStream::bound();
    constexpr std::int64_t tableLead = 15, tableReach = 31;  // the 8x table's taps around a frame
    float* narrow = narrowWork_.data();
    float* interpolated = interpolated_.data();
    float points[DoubledStream::pointCount];
    for (std::int64_t k = 0; k < n; k += chunk) {
        const std::int64_t m = std::min(chunk, n - k);
        const bool table = maxMagnitude(work + k + lead - tableLead, m + tableReach) * tableBound > threshold_;
        const bool reconstruction = maxMagnitude(work + k, m + historyLength) * reconstructionBound > threshold_;
        if (!table && !reconstruction)
            continue;
        // A short last chunk is padded; what it pads reaches no value of its frames.
        for (std::int64_t i = 0; i < m + historyLength; ++i)
            narrow[i] = float(work[k + i]);
        std::fill(narrow + m + historyLength, narrow + chunk + historyLength, 0.0f);
        std::fill_n(interpolated, 3 * chunk, 0.0f);
        if (table)
            maxInterpolatedEightfold(narrow + lead - tableLead, m, interpolated);
        if (reconstruction) {
            DoubledStream::points(narrow + lead, points);
            for (std::int64_t i = 0; i < m; ++i) {
                const float onFrame = std::abs(points[15 + 2 * i]), halfway = std::abs(points[16 + 2 * i]);
                interpolated[i] = std::max({interpolated[i], onFrame, halfway});
            }
            if (maxMagnitude(points, DoubledStream::pointCount) * DoubledStream::gridMargin > threshold_) {
                float* between = interpolated + chunk;
                maxInterpolatedEightfold(points, 2 * chunk, between);
                for (std::int64_t i = 0; i < m; ++i)
                    interpolated[i] = std::max({interpolated[i], between[2 * i], between[2 * i + 1]});
            }
        }
        for (std::int64_t i = 0; i < m; ++i)
            peaks[k + i] = std::max(peaks[k + i], double(interpolated[i]));
    }
    std::copy(work + n, work + n + historyLength, history.begin());
}

// Peak index k stands for input frame k (the interval from it to the next
// frame); its required gain also covers the interval before it.
void TruePeakLimiter::pushPeaks(std::int64_t count, std::int64_t limit)
{
    // The first estimates come before frame 0, and those of the flush's zeros
    // after the last frame stand for no frame.
    const std::int64_t first = peakIndex_;
    peakIndex_ += count;
    const std::int64_t begin = std::clamp<std::int64_t>(-first, 0, count);
    const std::int64_t end = limit >= first + count ? count : std::max(limit - first, begin);
    required_.resize(std::size_t(end - begin));
    const double* peaks = peaks_.data();
    double* required = required_.data();
    const double threshold = threshold_;
    double previous = previousPeak_;
    for (std::int64_t i = begin; i < end; ++i) {
        const double d = std::max(peaks[i], previous);
        previous = peaks[i];
        required[i - begin] = d > threshold ? threshold / d : 1.0;
    }
    previousPeak_ = previous;
    pushGains(required, required_.size());
}

// The applied gain is the average of W release-smoothed window minima, so a
// peak is approached by a straight ramp over the look-ahead window. The state
// lives in locals through the loop so that it stays in registers.
void TruePeakLimiter::pushGains(const double* required, std::size_t count)
{
    const std::int64_t window = window_;
    const double alpha = alpha_;
    const double unit = unit_;
    const double fullSum = unit * double(window);  // the sum of a window of unit gains
    const auto fullSteps = std::int64_t(fullSum);
    double* queueValue = queueValue_.data();
    std::int64_t* queueIndex = queueIndex_.data();
    std::size_t head = queueHead_;
    std::size_t tail = queueTail_;
    std::int64_t gainsIn = gainsIn_;
    double below = below_;
    std::int64_t* ring = ring_.data();
    std::int64_t ringSum = ringSum_;
    std::size_t ringPosition = ringPosition_;
    std::int64_t skip = skip_;
    std::size_t finished = gains_.size();
    gains_.resize(finished + count);
    double* gains = gains_.data();

    for (std::size_t c = 0; c < count; ++c) {
        // At rest (no gain below 1 in the window, the release over, the ring
        // all unit gains) a run of unit gains only moves the positions on.
        // The release is over where 1 - below rounds to 1; clearing below then
        // changes no gain and keeps quiet stretches out of subnormal numbers.
        if (required[c] == 1.0 && below < 0x1p-60 && head == tail && ringSum == fullSteps && gainsIn >= window - 1) {
            std::size_t end = c + 1;
            while (end < count && required[end] == 1.0)
                ++end;
            const auto run = std::int64_t(end - c);
            below = 0;
            gainsIn += run;
            ringPosition = std::size_t((std::int64_t(ringPosition) + run) % window);
            const std::int64_t skipped = std::min(skip, run);
            skip -= skipped;
            std::fill_n(gains + finished, run - skipped, 1.0);
            finished += std::size_t(run - skipped);
            c = end - 1;
            continue;
        }

        const double gain = required[c];
        const std::int64_t i = gainsIn++;

        // Window minimum: the queue keeps the gains below 1 that may still be
        // the smallest, increasing from its front; empty, the minimum is 1.
        if (gain < 1.0) {
            while (tail > head && queueValue[tail - 1] >= gain)
                --tail;
            queueValue[tail] = gain;
            queueIndex[tail] = i;
            ++tail;
        }
        // The window moves by one frame, so at most one gain leaves it.
        if (tail > head && queueIndex[head] <= i - window)
            ++head;
        if (head == tail) {
            head = 0;
            tail = 0;
        } else if (head > compactAfter) {
            std::copy(queueValue + head, queueValue + tail, queueValue);
            std::copy(queueIndex + head, queueIndex + tail, queueIndex);
            tail -= head;
            head = 0;
        }
        if (gainsIn < window)
            continue;

        // Release, kept as the distance below 1 (a shorter chain of work from
        // frame to frame): down at once, back up with the time constant.
        below = std::max(below * alpha, 1.0 - (tail > head ? queueValue[head] : 1.0));
        const double released = 1.0 - below;

        const auto step = std::int64_t(released * unit);
        ringSum += step - ring[ringPosition];
        ring[ringPosition] = step;
        if (++ringPosition == std::size_t(window))
            ringPosition = 0;

        if (skip > 0)
            --skip;
        else
            gains[finished++] = std::min(double(ringSum) / fullSum, 1.0);
    }

    gains_.resize(finished);
    queueHead_ = head;
    queueTail_ = tail;
    gainsIn_ = gainsIn;
    below_ = below;
    ringSum_ = ringSum;
    ringPosition_ = ringPosition;
    skip_ = skip;
}

const std::vector<std::vector<double>>& TruePeakLimiter::drain()
{
    const std::size_t a = gains_.size();
    const double* gains = gains_.data();
    for (int c = 0; c < channels_; ++c) {
        std::vector<double>& pending = pending_[c];
        out_[c].resize(a);
        double* o = out_[c].data();
        const double* p = pending.data();
        for (std::size_t j = 0; j < a; ++j)
            o[j] = p[j] * gains[j];
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(a));
    }
    double minimum = minimumGain_;
    std::int64_t limited = 0;
    for (std::size_t j = 0; j < a; ++j) {
        minimum = std::min(minimum, gains[j]);
        limited += gains[j] < limitedBelow;
    }
    minimumGain_ = minimum;
    limitedFrames_ += limited;
    framesOut_ += std::int64_t(a);
    gains_.clear();
    return out_;
}

} // namespace SonivetKit

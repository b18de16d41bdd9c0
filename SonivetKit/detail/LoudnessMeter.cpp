#include "SonivetKit/detail/LoudnessMeter.h"

#include "SonivetKit/detail/KWeighting.h"
#include "SonivetKit/detail/Precondition.h"
#include "SonivetKit/detail/VectorKernels.h"

#include <algorithm>
#include <cmath>

namespace SonivetKit {

namespace {

std::vector<double> weightsOf(const std::vector<ChannelRole>& roles)
{
    std::vector<double> weights;
    for (ChannelRole role : roles)
        weights.push_back(weight(role));
    return weights;
}

// Checks the constructor's preconditions before any member is built from them.
double checkedSampleRate(const std::vector<double>& weights, double sampleRate)
{
    require(!weights.empty(), "a loudness meter needs at least one channel");
    require(sampleRate > 0, "a loudness meter needs a sample rate above 0");
    for (double w : weights)
        require(std::isfinite(w), "channel weights must be finite");
    return sampleRate;
}

template <typename T>
void growTo(std::vector<T>& buffer, std::int64_t size)
{
    if (buffer.size() < std::size_t(size))
        buffer.resize(std::size_t(size));
}

// Runs the two sections in direct form I over two channels at once, from a
// and b into outA and outB, which may be a and b themselves. The cascade is a
// serial recursion per channel; two of them side by side fill vector lanes
// that one would leave idle. Each section adds the feedback of its previous
// output last, so its recursion costs one multiply-add of latency.
template <typename Sample>
inline void filterPair(const Biquad& first, const Biquad& second, std::array<double, 6>& delayA,
                       std::array<double, 6>& delayB, const Sample* a, const Sample* b, double* outA, double* outB,
                       std::int64_t n)
{
    typedef double Pair __attribute__((vector_size(2 * sizeof(double))));
    const Biquad s = first, h = second;
    Pair x1{delayA[0], delayB[0]}, x2{delayA[1], delayB[1]};
    Pair u1{delayA[2], delayB[2]}, u2{delayA[3], delayB[3]};
    Pair y1{delayA[4], delayB[4]}, y2{delayA[5], delayB[5]};
    for (std::int64_t i = 0; i < n; ++i) {
        const Pair x{double(a[i]), double(b[i])};
        const Pair u = (s.b0 * x + s.b1 * x1 + s.b2 * x2 - s.a2 * u2) - s.a1 * u1;
        const Pair y = (h.b0 * u + h.b1 * u1 + h.b2 * u2 - h.a2 * y2) - h.a1 * y1;
        x2 = x1;
        x1 = x;
        u2 = u1;
        u1 = u;
        y2 = y1;
        y1 = y;
        outA[i] = y[0];
        outB[i] = y[1];
    }
    delayA = {x1[0], x2[0], u1[0], u2[0], y1[0], y2[0]};
    delayB = {x1[1], x2[1], u1[1], u2[1], y1[1], y2[1]};
}

SONIVET_HOT_KERNEL
void filterPairInPlace(const Biquad& first, const Biquad& second, std::array<double, 6>& delayA,
                       std::array<double, 6>& delayB, double* a, double* b, std::int64_t n)
{
    filterPair(first, second, delayA, delayB, a, b, a, b, n);
}

// Converting each sample as it is loaded spares a pass over the piece.
SONIVET_HOT_KERNEL
void filterPairFromFloats(const Biquad& first, const Biquad& second, std::array<double, 6>& delayA,
                          std::array<double, 6>& delayB, const float* a, const float* b, double* outA, double* outB,
                          std::int64_t n)
{
    filterPair(first, second, delayA, delayB, a, b, outA, outB, n);
}

bool allFinite(const std::array<double, 6>& values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Whether a window of mean square z is louder than a bound in LUFS (or as
// loud), exactly as EnergyHistory::loudness would say, but with a logarithm
// only for mean squares within a hair of the bound: the margin of 1e-9 is
// far wider than the rounding of the logarithm.
class LoudnessBound {
public:
    enum Comparison { above, atOrAbove };

    LoudnessBound(double bound, Comparison comparison)
        : bound_(bound), comparison_(comparison)
    {
        // loudness(z) = loudness(1) + 10·log10(z)
        const double z = std::pow(10.0, (bound - EnergyHistory::loudness(1.0)) / 10);
        below_ = z * (1 - 1e-9);
        above_ = z * (1 + 1e-9);
    }

    bool passes(double z) const
    {
        if (z > above_)
            return true;
        if (!(z >= below_))
            return false;
        const double loudness = EnergyHistory::loudness(z);
        return comparison_ == above ? loudness > bound_ : loudness >= bound_;
    }

private:
    double bound_;
    Comparison comparison_;
    double below_;
    double above_;
};

} // namespace

LoudnessMeter::LoudnessMeter(std::vector<double> weights, double sampleRate)
    : sampleRate_(checkedSampleRate(weights, sampleRate))
    , weights_(std::move(weights))
    , history_(sampleRate)
    , setup_(KWeighting::coefficients(sampleRate))
    , delays_(weights_.size())
    , truePeaks_(weights_.size())
    , stepEnd_(history_.stepStart(1))
    , filtered_(weights_.size())
{
    for (std::size_t c = 0; c < weights_.size(); ++c)
        if (weights_[c] > 0)
            weighted_.push_back(c);
}

LoudnessMeter::LoudnessMeter(const std::vector<ChannelRole>& roles, double sampleRate)
    : LoudnessMeter(weightsOf(roles), sampleRate)
{
}

void LoudnessMeter::joinRunningSignal()
{
    for (TruePeakDetector& detector : truePeaks_)
        detector.joinRunningSignal();
}

void LoudnessMeter::process(const float* const* channels, std::int64_t frames)
{
    // A piece at a time, so that its samples stay in the cache through every
    // pass over them. The peaks need each channel converted; the K-weighting
    // converts the weighted ones as it loads them.
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t n = pieceLength(frames - done);
        for (int c = 0; c < channelCount(); ++c) {
            growTo(input_, n);
            std::copy(channels[c] + done, channels[c] + done + n, input_.begin());
            const auto [samples, peak] = cleaned(input_.data(), n);
            notePeaks(std::size_t(c), samples, peak, n);
        }
        pieceChannels_.assign(channels, channels + channelCount());
        for (const float*& channel : pieceChannels_)
            channel += done;
        kWeight(pieceChannels_.data(), n);
        addEnergy(n);
        done += n;
    }
}

std::int64_t LoudnessMeter::pieceLength(std::int64_t remaining) const
{
    // Pieces end where a step does, so the energy of every step is summed in
    // the same segments as when the block is taken whole.
    std::int64_t step = history_.count() + 1;  // the step that ends at stepEnd_
    while (history_.stepStart(step + 1) - framesSeen_ <= piece)
        ++step;
    return std::min(remaining, history_.stepStart(step) - framesSeen_);
}

void LoudnessMeter::process(const std::vector<std::vector<double>>& blocks)
{
    require(blocks.size() == weights_.size(), "a block must hold one list per meter channel");
    const auto frames = std::int64_t(blocks.front().size());
    for (const auto& block : blocks)
        require(std::int64_t(block.size()) == frames, "the lists of a block must be equally long");
    if (frames == 0)
        return;
    for (int c = 0; c < channelCount(); ++c)
        filterChannel(c, blocks[std::size_t(c)].data(), frames);
    accumulate(frames);
}

void LoudnessMeter::filterChannel(int channel, const double* samples, std::int64_t frames)
{
    require(channel >= 0 && channel < channelCount(), "no such meter channel");
    if (frames <= 0)
        return;
    const auto [clean, peak] = cleaned(samples, frames);
    const auto c = std::size_t(channel);
    notePeaks(c, clean, peak, frames);
    // Kept for accumulate, which K-weights the channels two at a time.
    if (weights_[c] > 0 && clean != filtered_[c].data()) {
        growTo(filtered_[c], frames);
        std::copy(clean, clean + frames, filtered_[c].begin());
    }
}

std::pair<const double*, double> LoudnessMeter::cleaned(const double* samples, std::int64_t frames)
{
    double peak = maxMagnitude(samples, frames);
    // One NaN would poison the filter state and silently end every reading.
    if (!std::isfinite(peak)) {
        growTo(input_, frames);  // when the samples are input_ it is as long already
        replaceNonFinite(samples, input_.data(), frames);
        samples = input_.data();
        peak = maxMagnitude(samples, frames);
    }
    return {samples, peak};
}

void LoudnessMeter::notePeaks(std::size_t channel, const double* samples, double peak, std::int64_t frames)
{
    samplePeak_ = std::max(samplePeak_, peak);
    truePeaks_[channel].process(samples, frames);
}

void LoudnessMeter::kWeight(const float* const* channels, std::int64_t frames)
{
    const auto& [shelf, highPass] = setup_;
    growTo(silence_, frames);
    if (channels) {
        growTo(quiet_, frames);
        for (std::size_t c : weighted_)
            growTo(filtered_[c], frames);
    }
    for (std::size_t i = 0; i < weighted_.size(); i += 2) {
        // The odd channel out runs beside silence, which stays silent.
        const bool paired = i + 1 < weighted_.size();
        const std::size_t a = weighted_[i], b = paired ? weighted_[i + 1] : a;
        std::array<double, 6>& delayB = paired ? delays_[b] : silenceDelay_;
        double* outA = filtered_[a].data();
        double* outB = paired ? filtered_[b].data() : silence_.data();
        if (!channels) {
            filterPairInPlace(shelf, highPass, delays_[a], delayB, outA, outB, frames);
            continue;
        }
        const float* inA = channels[a];
        const float* inB = paired ? channels[b] : quiet_.data();
        // Finite floats keep the filter finite, and a NaN or infinity leaves
        // its state so to the end: the state after the piece tells, without a
        // pass over the samples, whether it has to be weighed again cleaned.
        const std::array<double, 6> startA = delays_[a], startB = delayB;
        filterPairFromFloats(shelf, highPass, delays_[a], delayB, inA, inB, outA, outB, frames);
        if (allFinite(delays_[a]) && allFinite(delayB))
            continue;
        delays_[a] = startA;
        delayB = startB;
        // One NaN would poison the filter state and silently end every reading.
        std::copy(inA, inA + frames, outA);
        std::copy(inB, inB + frames, outB);
        replaceNonFinite(outA, outA, frames);
        replaceNonFinite(outB, outB, frames);
        filterPairInPlace(shelf, highPass, delays_[a], delayB, outA, outB, frames);
    }
}

void LoudnessMeter::accumulate(std::int64_t frames)
{
    if (frames <= 0)
        return;
    for (std::size_t c : weighted_)
        require(std::int64_t(filtered_[c].size()) >= frames, "accumulate needs every channel filtered first");
    kWeight(nullptr, frames);
    addEnergy(frames);
}

void LoudnessMeter::addEnergy(std::int64_t frames)
{
    std::int64_t offset = 0;
    while (true) {
        const std::int64_t segmentEnd = std::min(stepEnd_ - framesSeen_ + offset, frames);
        for (std::size_t c : weighted_)
            stepEnergy_ += weights_[c] * sumOfSquares(filtered_[c].data() + offset, segmentEnd - offset);
        framesSeen_ += segmentEnd - offset;
        if (framesSeen_ == stepEnd_) {
            history_.append(stepEnergy_);
            stepEnergy_ = 0;
            stepEnd_ = history_.stepStart(history_.count() + 1);
        }
        offset = segmentEnd;
        if (offset >= frames) {
            gates_.advance(history_);
            return;
        }
    }
}

LoudnessResult LoudnessMeter::result()
{
    const std::array<double, 32> zeros{};
    for (TruePeakDetector& detector : truePeaks_)
        detector.process(zeros.data(), std::int64_t(zeros.size()));
    return summary();
}

LoudnessResult LoudnessMeter::summary() const
{
    LoudnessResult result = ungatedSummary();
    result.integrated = integrated(history_, gates_);
    result.loudnessRange = loudnessRange(history_, gates_);
    return result;
}

LoudnessResult LoudnessMeter::ungatedSummary() const
{
    auto decibels = [](double linear) -> std::optional<double> {
        if (linear > 0)
            return 20 * std::log10(linear);
        return std::nullopt;
    };
    auto finite = [](double value) -> std::optional<double> {
        if (std::isfinite(value))
            return value;
        return std::nullopt;
    };
    double truePeak = samplePeak_;
    for (const TruePeakDetector& detector : truePeaks_)
        truePeak = std::max(truePeak, detector.peak());

    LoudnessResult result;
    result.maxMomentary = finite(history_.maxMomentary());
    result.maxShortTerm = finite(history_.maxShortTerm());
    result.samplePeak = decibels(samplePeak_);
    result.truePeak = decibels(truePeak);
    result.duration = double(framesSeen_) / sampleRate_;
    result.sampleRate = sampleRate_;
    result.channels = channelCount();
    return result;
}

std::vector<double> LoudnessMeter::windowLoudness(const EnergyHistory& history, std::int64_t length,
                                                  std::int64_t hop)
{
    require(hop > 0, "a window hop must be above 0");
    require(length % EnergyHistory::gatingHop == 0 && hop % EnergyHistory::gatingHop == 0,
            "window series are kept on the 100 ms grid only");
    std::vector<double> series;
    for (std::int64_t first = 0; first <= history.count() - length; first += hop)
        series.push_back(history.windowLoudness(first, length));
    return series;
}

void LoudnessMeter::AbsoluteGates::advance(const EnergyHistory& history)
{
    const std::int64_t hop = EnergyHistory::gatingHop;
    for (; blocks * hop + EnergyHistory::momentarySteps <= history.count(); ++blocks) {
        const double z = history.meanSquare(blocks * hop, EnergyHistory::momentarySteps).meanSquare;
        if (z > 0 && EnergyHistory::loudness(z) > -70) {
            blockSum += z;
            ++blocksKept;
        }
    }
    for (; windows * hop + EnergyHistory::shortTermSteps <= history.count(); ++windows) {
        const double value = history.windowLoudness(windows * hop, EnergyHistory::shortTermSteps);
        if (value >= -70) {
            windowPower += std::pow(10.0, value / 10);
            ++windowsKept;
        }
    }
}

std::optional<double> LoudnessMeter::integrated(const EnergyHistory& history)
{
    AbsoluteGates gates;
    gates.advance(history);
    return integrated(history, gates);
}

std::optional<double> LoudnessMeter::integrated(const EnergyHistory& history, const AbsoluteGates& gates)
{
    if (gates.blocksKept == 0)
        return std::nullopt;

    // Relative gate: blocks above the loudness of those the absolute gate kept, less 10 LU.
    const double threshold = EnergyHistory::loudness(gates.blockSum / double(gates.blocksKept)) - 10;
    const LoudnessBound gate(std::max(threshold, -70.0), LoudnessBound::above);
    double gatedSum = 0;
    std::int64_t gated = 0;
    for (std::int64_t block = 0; block < gates.blocks; ++block) {
        const double z =
            history.meanSquare(block * EnergyHistory::gatingHop, EnergyHistory::momentarySteps).meanSquare;
        if (gate.passes(z)) {
            gatedSum += z;
            ++gated;
        }
    }
    if (gated == 0)
        return std::nullopt;
    return EnergyHistory::loudness(gatedSum / double(gated));
}

std::optional<double> LoudnessMeter::loudnessRange(const EnergyHistory& history)
{
    AbsoluteGates gates;
    gates.advance(history);
    return loudnessRange(history, gates);
}

// The same gates and percentiles as the range of a list of values, on the
// windows' mean squares: loudness rises with the mean square, so the ranks
// agree, and only the two values picked are turned into loudness.
std::optional<double> LoudnessMeter::loudnessRange(const EnergyHistory& history, const AbsoluteGates& gates)
{
    if (gates.windowsKept == 0)
        return std::nullopt;

    // Relative gate 20 LU below the power mean of what passed, inclusive.
    const double threshold = 10 * std::log10(gates.windowPower / double(gates.windowsKept)) - 20;
    const LoudnessBound gate(std::max(threshold, -70.0), LoudnessBound::atOrAbove);
    std::vector<double> gated;
    gated.reserve(std::size_t(gates.windowsKept));
    for (std::int64_t window = 0; window < gates.windows; ++window) {
        const EnergyHistory::Window w =
            history.meanSquare(window * EnergyHistory::gatingHop, EnergyHistory::shortTermSteps);
        if (w.frames >= 1 && gate.passes(w.meanSquare))
            gated.push_back(w.meanSquare);
    }
    if (gated.empty())
        return std::nullopt;

    auto percentile = [&](double p) {
        const auto at = gated.begin() + std::ptrdiff_t(nearestRankIndex(gated.size(), p));
        std::nth_element(gated.begin(), at, gated.end());
        return EnergyHistory::loudness(*at);
    };
    const double high = percentile(95);
    return high - percentile(10);
}

std::optional<double> LoudnessMeter::loudnessRange(std::vector<double> values)
{
    // Absolute gate at −70 LUFS, inclusive (the integrated gates are strict).
    std::erase_if(values, [](double value) { return !(value >= -70); });
    if (values.empty())
        return std::nullopt;

    // Relative gate 20 LU below the power mean of what passed, inclusive.
    double power = 0;
    for (double value : values)
        power += std::pow(10.0, value / 10);
    const double threshold = 10 * std::log10(power / double(values.size())) - 20;
    std::erase_if(values, [threshold](double value) { return !(value >= threshold); });
    if (values.empty())
        return std::nullopt;

    std::sort(values.begin(), values.end());
    return percentileNearestRank(values, 95) - percentileNearestRank(values, 10);
}

double LoudnessMeter::percentileNearestRank(const std::vector<double>& sorted, double p)
{
    require(!sorted.empty(), "a percentile needs at least one value");
    require(p >= 0 && p <= 100, "a percentile lies between 0 and 100");
    return sorted[nearestRankIndex(sorted.size(), p)];
}

std::size_t LoudnessMeter::nearestRankIndex(std::size_t size, double p)
{
    return std::size_t(std::round(double(size - 1) * p / 100 + 1)) - 1;
}

} // namespace SonivetKit

#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace SonivetKit {

// The completed 10 ms steps of a loudness meter: per step the channel-weighted
// sum of squares of the K-weighted samples ("energy").
//
// Step k covers frames floor(k·fs/100) up to floor((k + 1)·fs/100), so frame
// counts follow from the step index and are not stored. Energies live on only
// as running prefix sums, and those are kept at every 10th step (100 ms) for the
// whole stream plus at each of the last 300 steps. That answers every window the
// readings need — gating blocks and short-term windows on the 100 ms grid, the
// momentary and short-term windows ending at the newest step — at 0.8 bytes per
// step instead of 32 (10 hours: 2.9 MB). The hop-1 maxima are tracked as steps arrive.
class EnergyHistory {
public:
    static constexpr std::int64_t momentarySteps = 40;   // 400 ms
    static constexpr std::int64_t shortTermSteps = 300;  // 3 s
    static constexpr std::int64_t gatingHop = 10;        // 100 ms

    struct Window {
        std::int64_t frames = 0;
        double meanSquare = 0;  // energy / frames; 0 when the window has no frames
    };

    explicit EnergyHistory(double sampleRate);

    // Adds the next completed step.
    void append(double energy);

    // Number of completed steps.
    std::int64_t count() const { return count_; }

    // The frame at which step k starts: floor(k·fs/100).
    std::int64_t stepStart(std::int64_t step) const;

    // Frames covered by the completed steps.
    std::int64_t totalFrames() const { return stepStart(count_); }

    // The `length` steps from step `first`. Both window ends must be multiples
    // of the gating hop, or lie within the last 300 steps; any other window has
    // been forgotten and asking for it stops the process.
    Window meanSquare(std::int64_t first, std::int64_t length) const;

    // −0.691 + 10·log10(z) LUFS, −∞ when z is not above 0.
    static double loudness(double meanSquare);

    // Loudness of a window, −∞ when it has no frames or no energy.
    double windowLoudness(std::int64_t first, std::int64_t length) const;

    // Largest loudness of any 40-step and any 300-step window so far (every
    // 10 ms); −∞ before the first such window completes or while all were silent.
    double maxMomentary() const { return maxMomentary_; }
    double maxShortTerm() const { return maxShortTerm_; }

private:
    static constexpr std::size_t recentSize = shortTermSteps + 1;

    double prefixEnergy(std::int64_t step) const;

    double sampleRate_;
    std::int64_t count_ = 0;
    double total_ = 0;                          // prefix energy at count_
    std::vector<double> everyHop_{0.0};         // prefix energy at steps 0, 10, 20, …
    std::array<double, recentSize> recent_{};   // prefix energy at step k in slot k mod 301
    double maxMomentary_;
    double maxShortTerm_;
};

} // namespace SonivetKit

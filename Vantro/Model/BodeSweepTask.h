#pragma once

#include "ScopeKit/BodePlan.h"
#include "ScopeKit/BodeSweep.h"
#include "ScopeKit/GeneratorSettings.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ScopeKit {
class SampleRing;
}

namespace Vantro {

class AppModel;

// One Bode sweep on the main thread: for each planned frequency it posts a sine
// to the generator, waits on a 10 ms timer until the ring holds the settled
// tone, then measures it into the model's points. Cancelling is cooperative:
// seen before each point and at each wake, never within a measurement.
class BodeSweepTask : public QObject {
    Q_OBJECT
public:
    static constexpr int wakeMilliseconds = 10;
    // No new frames for longer than this ends the sweep.
    static constexpr double stallSeconds = 1.5;
    // A point whose block was not whole is measured this many times in all
    // before it is kept as invalid.
    static constexpr int attempts = 4;

    // Starts the sweep at once: bodeRunning is true when this returns.
    explicit BodeSweepTask(AppModel& model);

    void cancel() { cancelled_ = true; }

    // A hand-edited settle brought within reach: non-finite counts as the
    // default, anything else is held to 0…10 s.
    static double settleSeconds(double planned);

private:
    void runBodeSweep();
    // Posts the next tone and waits for its block, or ends the sweep when none is left.
    void nextPoint();
    // Sets the frame total the block ends at and starts waiting for it.
    void awaitBlock();
    // Whether the block was played and recorded without a gap: no underrun of
    // the output, no hole in the input, and the tone steady across it.
    bool blockIsWhole(std::span<const float> output, const std::optional<std::vector<float>>& input) const;
    std::uint64_t outputUnderflows() const;
    std::uint64_t inputGaps() const;
    void wake();
    // Reads and measures the current point, then goes on to the next.
    void measurePoint();
    ScopeKit::GeneratorSettings tone(double frequency) const;
    // Output and input buffering in frames (0 for the demo, whose loop has none).
    double latencyFrames() const;
    void end(const QString& error);
    void finishBodeSweep(bool generatorWasOn);

    AppModel& model_;
    ScopeKit::BodeSweep sweep_;
    ScopeKit::GeneratorSettings base_;
    bool demo_ = false;
    bool generatorWasOn_ = false;
    int outputChannel_ = 1;
    std::shared_ptr<ScopeKit::SampleRing> ring_;
    bool cancelled_ = false;

    // The point being measured.
    double frequency_ = 0;
    std::int64_t count_ = 0;
    std::int64_t target_ = 0;
    std::int64_t seen_ = 0;
    double stall_ = 0;
    int attempt_ = 0;
    std::uint64_t underflows_ = 0; // the output's count when the attempt began
    std::uint64_t gaps_ = 0;       // the input's
    QTimer timer_;
};

} // namespace Vantro

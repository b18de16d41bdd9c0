#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Steps.h"

#include <algorithm>
#include <cmath>

namespace Vantro {

using ScopeKit::AcquisitionStatus;
using ScopeKit::ScopeSetup;
using ScopeKit::TriggerMode;

void AppModel::runStop()
{
    // A captured single shot is re-armed rather than frozen or thawed.
    if (setup_.trigger.mode == TriggerMode::single && engine_.acquirer.status() == AcquisitionStatus::stopped) {
        singleShot();
        return;
    }
    setRunning(!running_);
}

void AppModel::singleShot()
{
    if (setup_.trigger.mode != TriggerMode::single) {
        ScopeSetup next = setup_;
        next.trigger.mode = TriggerMode::single;
        setSetup(next);
    }
    engine_.acquirer.armSingle();
    setRunning(true);
}

void AppModel::triggerLevelTo50()
{
    const int channel = setup_.trigger.source;
    const auto& stats = stats_[std::size_t(channel)];
    if (!stats)
        return;
    double middle = (stats->maximum + stats->minimum) * 0.5;
    if (setup_.channels[std::size_t(channel)].invert)
        middle = -middle;
    // The statistics are in channel units; the acquirer compares raw samples.
    // Readings that overflowed give no middle to go to.
    const double level = middle / channelCalibration(channel).factor();
    if (!std::isfinite(level))
        return;
    ScopeSetup next = setup_;
    next.trigger.level = level;
    setSetup(next);
}

void AppModel::autoSet()
{
    const auto& scales = ScopeKit::Steps::scales();
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& stats = stats_[i];
        if (!stats || !(stats->maximum > stats->minimum))
            continue;
        // The room the trace needs around the centre line, where it is placed below.
        const double span = 2 * std::max(std::abs(stats->maximum), std::abs(stats->minimum));
        const auto fits = std::ranges::find_if(scales, [span](double v) { return 6 * v >= span; });
        ScopeSetup next = setup_;
        if (fits != scales.end())
            next.channels[i].scale = *fits;
        setSetup(next);
        next.channels[i].position = 0;
        setSetup(next);
    }

    std::optional<double> frequency;
    if (stats_[0] && stats_[0]->frequency)
        frequency = stats_[0]->frequency;
    else if (stats_[1] && stats_[1]->frequency)
        frequency = stats_[1]->frequency;
    if (frequency) {
        // At least three periods across the ten divisions.
        const auto& times = ScopeKit::Steps::timePerDivision();
        const double needed = 3 / *frequency;
        const auto fits = std::ranges::find_if(times, [needed](double t) { return 10 * t >= needed; });
        if (fits != times.end()) {
            ScopeSetup next = setup_;
            next.timebase.secondsPerDivision = *fits;
            setSetup(next);
        }
    }

    ScopeSetup next = setup_;
    next.trigger.position = 0.5;
    setSetup(next);
    if (setup_.trigger.mode == TriggerMode::single) {
        next.trigger.mode = TriggerMode::auto_;
        setSetup(next);
    }
    setRunning(true);
    triggerLevelTo50();
}

} // namespace Vantro

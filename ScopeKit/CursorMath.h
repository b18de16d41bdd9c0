#pragma once

#include "ScopeKit/ChannelCalibration.h"
#include "ScopeKit/CursorReadout.h"
#include "ScopeKit/ScopeFrame.h"
#include "ScopeKit/ScopeSettings.h"

#include <optional>
#include <vector>

// Between the scope picture (10 divisions across, 8 up) and the signal.
// Horizontal fractions run 0 at the left edge to 1 at the right; vertical ones
// 0 at the top to 1 at the bottom. `triggerPosition` is the fraction of the
// picture left of the trigger point.
namespace ScopeKit::CursorMath {

double time(double xFraction, const Timebase& timebase, double triggerPosition);
double xFraction(double time, const Timebase& timebase, double triggerPosition);
double level(double yFraction, const ChannelSettings& channel);
double yFraction(double level, const ChannelSettings& channel);

// Both channels read at the two time cursors, calibrated and inverted as the
// channel is; lists shorter than two channels mean uncalibrated, not inverted.
CursorReadout readout(const Cursors& cursors, const std::optional<ScopeFrame>& frame,
                      const std::vector<ChannelCalibration>& calibrations, const std::vector<bool>& inverted);

// Shows the time cursors across one period from 0; a frequency that is not
// finite and above 0 changes nothing.
void spanOnePeriod(Cursors& cursors, double frequency);

} // namespace ScopeKit::CursorMath

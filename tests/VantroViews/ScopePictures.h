#pragma once

#include "Vantro/Displays/ScopeState.h"

#include "ScopeKit/ScopeFrame.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

// Frames and rendered scope pictures for the drawing tests, and how to tell a
// palette colour in them.
namespace ScopePictures {

// A frame of the given channels at 48 kHz, `seconds` long with the trigger point in its middle.
ScopeKit::ScopeFrame frameOf(const std::function<float(int channel, double time)>& signal, int channels = 2,
                             double seconds = 0.02);

// drawScope of the state and frame over the display background, `size` in
// points, at that device pixel ratio.
QImage render(const Vantro::ScopeState& state, const std::optional<ScopeKit::ScopeFrame>& frame, QSize size,
              double ratio = 1);

// How much of `colour` lies over the background in the pixel: 0 for none, 1
// for the colour itself; 0 too for a pixel of another hue.
double coverage(const QImage& image, int x, int y, const QColor& colour);
// Whether the colour covers at least half of a pixel within `rows` rows of row y.
bool nearRow(const QImage& image, int x, int y, const QColor& colour, int rows = 1);

} // namespace ScopePictures

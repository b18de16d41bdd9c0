#pragma once

#include <cstdint>

namespace SonivetKit {

// The first stage of reconstructing a waveform as a high-quality sample-rate
// converter does: a long low-pass filter, flat to 0.465 of the sample rate and
// cut off just under the Nyquist frequency, doubles the rate. The 8x table then
// fills in between the doubled points (maxInterpolatedEightfold), where the
// doubled stream carries nothing it cannot follow: 16 values a frame in all.
// Work goes in chunks of 64 frames.
namespace DoubledStream {

constexpr std::int64_t chunk = 64;
// Frames the values of a chunk weigh before and after it.
constexpr std::int64_t lead = 79;
constexpr std::int64_t lag = 80;
// Doubled points around a chunk: from 15 before its first frame to 16 after
// the point half-way past its last, as the 8x table needs them for the chunk.
constexpr std::int64_t pointCount = 2 * chunk + 31;

// A waveform whose content lies under the Nyquist frequency rises at most
// 1.45x above the largest of its points half a frame apart (its curvature is
// bounded by its own peak). Where the doubled points all stay under a level
// ÷ gridMargin, no 8x value between them reaches it.
constexpr float gridMargin = 1.6f;

// No reconstructed value, doubled point or 8x value between them, exceeds
// this × the largest magnitude of the input samples it weighs.
float bound();

// The doubled points around the chunk at `frames`, which has `lead` frames
// before it and chunk + `lag` from it. points[15 + 2f] lies on frame f of the
// chunk, points[16 + 2f] half-way to the next; maxInterpolatedEightfold(points,
// 2·chunk, …) then gives the 8x values, output 2f + i between points 15 + 2f + i
// and 16 + 2f + i.
void points(const float* frames, float* points);

} // namespace DoubledStream

} // namespace SonivetKit

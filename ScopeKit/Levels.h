#pragma once

#include <span>

// Peak level and clipping of a block, for the level meters and the clip flag.
namespace ScopeKit::Levels {

// A block whose largest magnitude reaches this counts as clipping.
inline constexpr float clipLevel = 0.995f;

// The largest absolute sample; 0 for an empty block.
float peak(std::span<const float> samples);
bool isClipping(std::span<const float> samples);
// 20·log10 of the peak, never below −120.
double dBFS(float peak);

} // namespace ScopeKit::Levels

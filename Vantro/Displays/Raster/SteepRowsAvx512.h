#pragma once

#include "Vantro/Displays/Raster/RowBlender.h"
#include "Vantro/Displays/Raster/SteepRows.h"

#if defined(__SSE2__)

namespace Vantro {

// A long steep stretch's rows four a pass on AVX-512 (only where
// PixelBlend::hasAvx512()): each quarter of a pass takes the very steps
// RowBlender takes for a row's four pixels, with its constants, so the
// picture is the same to the bit. It stops at the first four rows that do
// not all fit (a row past the stretch's right column, or too near the
// image's edge for four pixels) and returns how many rows it blended.
int blendSteepAvx512(const SteepRows& rows, const RowBlender::Vectors& constants);

} // namespace Vantro

#endif

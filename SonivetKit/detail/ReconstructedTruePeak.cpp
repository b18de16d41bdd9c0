#include "SonivetKit/detail/ReconstructedTruePeak.h"

#include "SonivetKit/detail/DoubledStream.h"
#include "SonivetKit/detail/InterpolationTable.h"
#include "SonivetKit/detail/Precondition.h"
#include "SonivetKit/detail/VectorKernels.h"

#include <algorithm>

namespace SonivetKit {

namespace {

using DoubledStream::chunk;  // frames judged together, or skipped together
using DoubledStream::lag;
using DoubledStream::lead;
// The input is kept, and bounded, in whole chunks.
constexpr std::int64_t leadChunks = (lead + chunk - 1) / chunk;
constexpr std::int64_t lagChunks = (lag + chunk - 1) / chunk;

} // namespace

ReconstructedTruePeak::ReconstructedTruePeak(int channels)
{
    require(channels > 0, "a true-peak estimate needs at least one channel");
    // Silence before the stream, so that its start rings as it would in a converter.
    input_.assign(std::size_t(channels), std::vector<float>(std::size_t(leadChunks * chunk), 0.0f));
    chunkPeaks_.assign(std::size_t(channels), std::vector<float>(std::size_t(leadChunks), 0.0f));
    best_.assign(std::size_t(2 * chunk), 0.0f);
}

void ReconstructedTruePeak::process(const float* const* channels, std::int64_t frames)
{
    const auto chunkSize = std::size_t(chunk);
    for (std::size_t c = 0; c < input_.size(); ++c) {
        std::vector<float>& input = input_[c];
        std::vector<float>& peaks = chunkPeaks_[c];
        input.insert(input.end(), channels[c], channels[c] + frames);
        for (std::size_t at = peaks.size() * chunkSize; at + chunkSize <= input.size(); at += chunkSize)
            peaks.push_back(maxMagnitude(input.data() + at, chunk));
        // Chunks whose every neighbour is known: those up to lagChunks from the end.
        std::size_t judged = leadChunks;
        for (; judged + lagChunks < peaks.size(); ++judged) {
            const float around = *std::max_element(peaks.begin() + std::ptrdiff_t(judged - leadChunks),
                                                   peaks.begin() + std::ptrdiff_t(judged + lagChunks + 1));
            judgeChunk(input.data() + judged * chunkSize, around);
        }
        const std::size_t done = judged - leadChunks;
        input.erase(input.begin(), input.begin() + std::ptrdiff_t(done * chunkSize));
        peaks.erase(peaks.begin(), peaks.begin() + std::ptrdiff_t(done));
    }
    peak_ = std::max(peak_, double(maxMagnitude(best_.data(), 2 * chunk)));
}

void ReconstructedTruePeak::flush()
{
    // Silence after the stream lets the last chunk be judged, ringing included.
    const std::vector<float> zeros(std::size_t((lagChunks + 1) * chunk), 0.0f);
    std::vector<const float*> channels(input_.size(), zeros.data());
    process(channels.data(), std::int64_t(zeros.size()));
}

// `around` is the largest sample magnitude of the input the chunk's values weigh, or more.
void ReconstructedTruePeak::judgeChunk(const float* frames, float around)
{
    const float largest = float(peak_);
    if (around * DoubledStream::bound() <= largest)
        return;
    float points[DoubledStream::pointCount];
    DoubledStream::points(frames, points);
    const float pointPeak = maxMagnitude(points, DoubledStream::pointCount);
    peak_ = std::max(peak_, double(pointPeak));
    // A chunk whose doubled points all stay under the peak so far ÷ the grid
    // margin holds no new peak between them either.
    if (pointPeak * DoubledStream::gridMargin > largest)
        maxInterpolatedEightfold(points, 2 * chunk, best_.data());
}

} // namespace SonivetKit

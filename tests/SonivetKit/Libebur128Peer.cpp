#include "tests/SonivetKit/Libebur128Peer.h"

#include <ebur128.h>

#include <algorithm>

namespace TestSupport {

template <typename Sample>
Libebur128Reading libebur128(const std::vector<std::vector<Sample>>& channels, double rate,
                             const std::vector<int>& channelMap)
{
    const std::size_t count = channels.size(), frames = channels.front().size();
    ebur128_state* state = ebur128_init(unsigned(count), (unsigned long)rate,
                                        EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_M | EBUR128_MODE_S |
                                            EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK);
    for (std::size_t c = 0; c < channelMap.size(); ++c)
        ebur128_set_channel(state, unsigned(c), channelMap[c]);

    Libebur128Reading r;
    const std::size_t step = std::size_t(rate / 100);
    std::vector<double> interleaved(step * count);
    for (std::size_t at = 0; at < frames; at += step) {
        const std::size_t n = std::min(step, frames - at);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < count; ++c)
                interleaved[i * count + c] = channels[c][at + i];
        ebur128_add_frames_double(state, interleaved.data(), n);
        double value;
        if (at + n >= step * 40 && ebur128_loudness_momentary(state, &value) == EBUR128_SUCCESS)
            r.maxMomentary = std::max(r.maxMomentary, value);
        if (at + n >= step * 300 && ebur128_loudness_shortterm(state, &value) == EBUR128_SUCCESS)
            r.maxShortTerm = std::max(r.maxShortTerm, value);
    }
    ebur128_loudness_global(state, &r.integrated);
    ebur128_loudness_range(state, &r.range);
    for (unsigned c = 0; c < count; ++c) {
        double sample, truePeak;
        ebur128_sample_peak(state, c, &sample);
        ebur128_true_peak(state, c, &truePeak);
        r.samplePeak = std::max(r.samplePeak, sample);
        r.truePeak = std::max(r.truePeak, truePeak);
    }
    r.samplePeak = 20 * std::log10(r.samplePeak);
    r.truePeak = 20 * std::log10(r.truePeak);
    ebur128_destroy(&state);
    return r;
}

// Our test signals come as float (as files carry them) or double (as the meter takes them).
template Libebur128Reading libebur128(const std::vector<std::vector<float>>&, double, const std::vector<int>&);
template Libebur128Reading libebur128(const std::vector<std::vector<double>>&, double, const std::vector<int>&);

} // namespace TestSupport

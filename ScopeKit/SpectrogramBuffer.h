#pragma once

#include <span>
#include <vector>

namespace ScopeKit {

// The recent history of dB spectra, each resampled into `rows` frequency bands,
// as a ring of `history` columns.
struct SpectrogramBuffer {
    static constexpr float emptyLevel = -200;

    int history; // columns (time slices), at least 2; fixed
    int rows;    // frequency rows, at least 2, row 0 the lowest band; fixed
    std::vector<float> cells; // column c at cells[c·rows …]
    int head = 0;             // the column the next push writes (the oldest once full)
    int filled = 0;           // columns pushed so far, at most history

    SpectrogramBuffer(int history, int rows);

    void clear();
    // Adds one column from a dB spectrum of bins 0 Hz … sampleRate/2: each row
    // takes the loudest bin of its band, or the bin nearest the band's centre
    // when the band lies within one bin. Ignored for fewer than 3 bins or a
    // rate not above 0.
    void push(std::span<const float> levels, bool log, double sampleRate, double lo, double hi);
    // Column 0 is the oldest slot, history − 1 the newest.
    float value(int column, int row) const;
};

} // namespace ScopeKit

#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace SonivetKit {

// Loudness values of a running meter kept as they arrive in fine bins, so that
// gates and percentiles over all of them cost a walk over a fixed number of
// bins instead of a pass over every value. Values come as mean squares z
// (loudness −0.691 + 10·log10 z); bins are 0.0005 LU wide from −70 LUFS to
// +30 LUFS, louder values sharing the top bin, and each keeps its count and
// the sum of its mean squares, as does each group of 100 bins for the walks.
//
// Sums over whole bins are exact; a gate bound or a percentile inside a bin
// is answered from the bin's mean, exact where the bin's values are equal
// (steady tones) and otherwise off by less than the bin width. Bins that
// fine keep a value on the wrong side of a relative gate rare: each one
// shifts the percentiles by a rank, by several hundredths of an LU where
// short-term values are sparse (0.005 LU bins did on stepped programme).
//
// Built once (6.4 MB for the two of a Live meter) from zeroed pages the
// system hands out untouched, so a meter that is made but never fed costs no
// time; adding and clearing allocate nothing.
class LoudnessHistogram {
public:
    enum class Gate { above, atOrAbove };

    struct Sum {
        std::int64_t count = 0;
        double meanSquares = 0;
    };

    // Keeps only the values whose loudness passes −70 LUFS under `absolute`.
    explicit LoudnessHistogram(Gate absolute);

    // Forgets every value.
    void clear();

    // Keeps one value if it passes the absolute gate.
    void add(double meanSquare);

    // All values kept.
    Sum kept() const { return kept_; }

    // The values kept whose loudness passes `bound` (LUFS) under `gate`.
    Sum passing(double bound, Gate gate) const;

    // Loudness of the nearest-rank percentile p (0…100) of the values that
    // pass `bound` under `gate`; requires at least one.
    double percentile(double p, double bound, Gate gate) const;

private:
    // The first bin whose values count as passing the bound.
    std::size_t firstPassing(double bound, Gate gate) const;

    struct Free {
        void operator()(Sum* sums) const { std::free(sums); }
    };
    using Sums = std::unique_ptr<Sum[], Free>;

    Gate absolute_;
    Sum kept_;
    Sums bins_;
    Sums groups_;
};

} // namespace SonivetKit

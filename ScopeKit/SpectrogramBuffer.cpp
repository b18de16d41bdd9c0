#include "ScopeKit/SpectrogramBuffer.h"

#include "ScopeKit/FrequencyAxis.h"

#include <algorithm>
#include <cmath>

namespace ScopeKit {

SpectrogramBuffer::SpectrogramBuffer(int history, int rows)
    : history(std::max(history, 2)), rows(std::max(rows, 2)), cells(size_t(this->history) * size_t(this->rows), emptyLevel)
{
}

void SpectrogramBuffer::clear()
{
    std::fill(cells.begin(), cells.end(), emptyLevel);
    head = 0;
    filled = 0;
}

void SpectrogramBuffer::push(std::span<const float> levels, bool log, double sampleRate, double lo, double hi)
{
    const size_t n = levels.size();
    if (n < 3 || !(sampleRate > 0))
        return;
    const double binWidth = sampleRate / (2.0 * double(n - 1));
    const double lastBin = double(n - 1);
    float* column = &cells[size_t(head) * size_t(rows)];
    for (int i = 0; i < rows; ++i) {
        const double e0 = FrequencyAxis::frequency(log, double(i) / rows, lo, hi);
        const double e1 = FrequencyAxis::frequency(log, double(i + 1) / rows, lo, hi);
        // fmax/fmin keep the bin numbers in range (a NaN edge included) before they become indexes.
        const double a = std::fmax(0.0, std::floor(e0 / binWidth));
        const double b = std::fmin(lastBin, std::floor(e1 / binWidth));
        if (a < b) {
            column[i] = *std::max_element(levels.begin() + ptrdiff_t(a), levels.begin() + ptrdiff_t(b) + 1);
        } else {
            const double centre = std::round((e0 + e1) / 2 / binWidth);
            column[i] = levels[size_t(std::fmin(std::fmax(centre, 0.0), lastBin))];
        }
    }
    head = (head + 1) % history;
    filled = std::min(history, filled + 1);
}

float SpectrogramBuffer::value(int column, int row) const
{
    return cells[size_t((head + column) % history) * size_t(rows) + size_t(row)];
}

} // namespace ScopeKit

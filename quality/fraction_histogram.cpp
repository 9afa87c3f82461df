/*
 * Counts fractions in equal bins, with one extra bin for those beyond the range, and reads
 * quantiles from the counts. The bins are allocated on the first Add, so an empty histogram costs
 * little.
 */
#include "quality/fraction_histogram.h"

#include <algorithm>
#include <cmath>

namespace quality {

int FractionHistogram::Bin(double fraction) {
    // Negated so that NaN lands in the extra bin along with infinity.
    if (!(fraction < kBins * kBinWidth))
        return kBins;
    // The bin whose upper edge is the first at or above the fraction, so that
    // a fraction of exactly 1 counts in the bin that ends at 1.
    const int bin = static_cast<int>(std::ceil(fraction / kBinWidth)) - 1;
    // A fraction of 0 comes out as -1 and is lifted to bin 0.
    return std::clamp(bin, 0, kBins - 1);
}

void FractionHistogram::Add(double fraction) {
    if (bins_.empty())
        bins_.assign(kBins + 1, 0);
    ++bins_[static_cast<std::size_t>(Bin(fraction))];
    ++count_;
}

// Expects a fraction that was added before, which then finds the same bin.
void FractionHistogram::Remove(double fraction) {
    --bins_[static_cast<std::size_t>(Bin(fraction))];
    --count_;
}

// Answers with the upper edge of the bin holding the rank, capped at `largest`; the extra bin has
// no edge, so there `largest` itself is returned.
double FractionHistogram::Quantile(double q, double largest) const {
    if (count_ == 0)
        return 0.0;
    const std::int64_t rank =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(q * double(count_) - 1e-9)));
    std::int64_t seen = 0;
    for (int bin = 0; bin < kBins; ++bin) {
        seen += bins_[static_cast<std::size_t>(bin)];
        if (seen >= rank)
            return std::min((bin + 1) * kBinWidth, largest);
    }
    return largest;
}

std::vector<std::int64_t> FractionHistogram::Coarse(int width, double upper) const {
    const int last = std::clamp(static_cast<int>(std::lround(upper / kBinWidth)), 1, kBins);
    // Rounded up: 10 bins at width 4 make 3 columns, the last holding two bins.
    const int columns = (last + width - 1) / width;
    std::vector<std::int64_t> out(static_cast<std::size_t>(columns) + 1, 0);
    if (bins_.empty())
        return out;
    for (int bin = 0; bin <= kBins; ++bin) {
        const int column = bin < last ? bin / width : columns;
        out[static_cast<std::size_t>(column)] += bins_[static_cast<std::size_t>(bin)];
    }
    return out;
}

} // namespace quality

// The distance to the taught point as a fraction of the tolerance, counted
// in fixed bins so that its 95th percentile comes in constant memory: bins of
// 0.001 from 0 to 10 (10000 bins) and one bin above. A quantile q is the
// nearest rank (the ceil(q n)-th smallest fraction) and is given as the upper
// edge of its bin, so it lies at most 0.001 above the exact one; capped at
// the largest fraction taken, and that largest fraction itself when the rank
// falls above 10 tolerances (an upper bound there). Lines added can be
// removed again (a rolling window).
#pragma once

#include <cstdint>
#include <vector>

namespace quality {

class FractionHistogram {
public:
    static constexpr double kBinWidth = 0.001;
    static constexpr int kBins = 10000;

    void Add(double fraction);
    void Remove(double fraction);
    std::int64_t count() const { return count_; }
    // q in (0, 1]; `largest` is the largest fraction of the lines counted.
    double Quantile(double q, double largest) const;
    // Lines per bin of `width` bins each, from 0 up to `upper` tolerances (the
    // last holds every line above): a histogram to draw.
    std::vector<std::int64_t> Coarse(int width, double upper) const;

private:
    static int Bin(double fraction);
    std::vector<std::int64_t> bins_; // kBins + 1 once a line came
    std::int64_t count_ = 0;
};

} // namespace quality

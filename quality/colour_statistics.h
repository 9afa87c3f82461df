// The statistics of one taught colour, taken line by line in file order:
// conformance (lines in tolerance, the distance as a fraction of the
// tolerance), capability per axis (mean, sample SD, Pp/Ppk from the SD,
// Cp/Cpk from the moving-range sigma), the I-MR chart with the Western
// Electric rules and the T^2 chart against a baseline.
//
// One code for a whole file and for a rolling window: every sum is one that
// a line adds and takes away again exactly (moments.h, the fraction
// histogram, the rule counts), so with `window` = 0 the lines are only added
// and nothing of them is held (memory stays flat however long the file), and
// with `window` = W the last W lines are held in a ring and the oldest is
// removed as each new one comes: its sums, its moving range to the next line
// and the flags it was given. Where the lines are held (a window) the mean,
// the 95th percentile and the maximum of the fraction are exact; over a
// whole file the 95th percentile comes from the histogram (see
// fraction_histogram.h), the mean and maximum are exact.
//
// The baseline is the first N lines of the colour (held until the N-th has
// come, then those lines are judged and the rest as they come), or one given
// before the first line (a span chosen by hand).
#pragma once

#include "quality/baseline.h"
#include "quality/control_chart.h"
#include "quality/fraction_histogram.h"
#include "quality/moments.h"
#include "quality/tolerance_region.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quality {

struct AxisFigures {
    double mean = 0;
    std::optional<double> sd; // n - 1; none below two lines
    double lowerSpec = 0, upperSpec = 0;
    std::optional<double> movingRange; // mean |v_k - v_(k-1)| of the lines counted
    std::optional<double> pp, ppk;     // from sd
    std::optional<double> cp, cpk;     // from movingRange / 1.128
    std::optional<ChartLimits> chart;  // from the baseline
    RuleCounts rules;
};

struct ColourFigures {
    int colour = 0;
    ToleranceRegion region;
    std::int64_t lines = 0;
    std::int64_t inTolerance = 0;
    double inToleranceShare = 0; // of the colour's lines, 0..1
    double fractionMean = 0, fractionP95 = 0, fractionMax = 0;
    std::array<AxisFigures, kAxes> axes;
    std::int64_t baselineLines = 0;
    std::optional<T2Chart> t2;
    std::int64_t beyondT2 = 0;
};

// A capability index and its k form for the tolerance limits LSL..USL and a
// sigma: (USL - LSL) / 6 sigma and min(USL - mean, mean - LSL) / 3 sigma (Pp
// and Ppk from the sample SD, Cp and Cpk from the moving-range sigma); none
// without a sigma or for sigma 0.
struct CapabilityIndex {
    std::optional<double> index, indexK;
};
CapabilityIndex Capability(double mean, double lower, double upper, std::optional<double> sigma);

class ColourStatistics {
public:
    ColourStatistics(int colour, const ToleranceRegion& region,
                     std::size_t baselineLines = kDefaultBaselineLines, std::size_t window = 0);
    // A fixed baseline instead of the first lines; before the first Add.
    void SetBaseline(const Baseline& baseline);
    void Add(const Point& p);
    // What the line added last broke, as drift_alarm.h's Broken bits: rule 1
    // of each axis (X 1, Y 2, INT 4) and the T^2 limit (8); 0 while the
    // baseline is still being taken.
    std::uint8_t LastBroken() const { return lastBroken_; }
    std::int64_t count() const { return moments_[0].count(); }
    const FractionHistogram& histogram() const { return histogram_; }
    ColourFigures Figures() const;

private:
    struct Entry {
        Point p{};
        double fraction = 0;
        bool inside = false;
        bool judged = false;
        std::array<std::uint8_t, kAxes> flags{};
        bool beyondT2 = false;
    };
    struct Judge {
        explicit Judge(const Baseline& b);
        std::array<std::optional<RuleTracker>, kAxes> trackers;
        std::optional<T2Chart> t2;
        void Take(Entry& e);
    };
    void Count(const Entry& e, int sign);
    void RemoveOldest();
    Entry* InRing(std::int64_t seq);

    int colour_;
    ToleranceRegion region_;
    std::size_t baselineLines_;
    std::size_t window_;

    std::array<Moments, kAxes> moments_;
    std::array<MovingRange, kAxes> ranges_;
    FractionHistogram histogram_;
    std::int64_t inside_ = 0;
    double fractionSum_ = 0; // finite fractions of every line added
    std::int64_t infinite_ = 0;
    double fractionMax_ = 0;
    Point last_{};

    std::optional<Baseline> baseline_;
    std::optional<Judge> judge_;
    BaselineBuilder builder_;
    std::vector<Point> pending_; // lines before the baseline was known
    std::array<RuleCounts, kAxes> rules_;
    std::int64_t beyondT2_ = 0;

    std::uint8_t lastBroken_ = 0;
    std::int64_t added_ = 0;
    std::vector<Entry> ring_; // the window's lines; ring_[seq % window_]
};

} // namespace quality

/*
 * Keeps running sums of one colour's points and turns them into figures on request. Each new point
 * enters the sums and, with a window, a ring whose oldest point is first taken out of them. Until
 * a baseline exists the points also wait in pending_; the one that completes it triggers a replay
 * of them all through the judge, in order, because the rule trackers depend on sequence. Figures
 * changes none of this state, so it can be asked for at any time between points.
 */
#include "quality/colour_statistics.h"

#include "quality/drift_alarm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quality {

static_assert(Broken::X == 1 << 0 && Broken::Y == 1 << 1 && Broken::Int == 1 << 2,
              "an axis's bit is 1 << its index");

CapabilityIndex Capability(double mean, double lower, double upper, std::optional<double> sigma) {
    // The negated comparison turns away a NaN sigma as well as zero and negative ones.
    if (!sigma || !(*sigma > 0))
        return {};
    // With limits 0 and 12, mean 5 and sigma 1 the index is 12 / 6 = 2 and the k form min(7, 5) /
    // 3 = 1.67; a mean outside the limits makes the k form negative.
    return {(upper - lower) / (6 * *sigma), std::min(upper - mean, mean - lower) / (3 * *sigma)};
}

ColourStatistics::Judge::Judge(const Baseline& b) : t2(b.t2) {
    for (std::size_t a = 0; a < kAxes; ++a)
        if (b.limits[a])
            trackers[a].emplace(*b.limits[a]);
}

// The trackers remember earlier lines, so each line must pass here once and in file order. An axis
// without limits gets no flags.
void ColourStatistics::Judge::Take(Entry& e) {
    for (std::size_t a = 0; a < kAxes; ++a)
        e.flags[a] = trackers[a] ? trackers[a]->Take(e.p[a]) : 0;
    e.beyondT2 = t2 && t2->Value(e.p[0], e.p[1]) > t2->limit;
    e.judged = true;
}

// A window of 1 is raised to 2, since removing a line needs the line after it for the moving
// range; 0 stays 0 and means no window.
ColourStatistics::ColourStatistics(int colour, const ToleranceRegion& region,
                                   std::size_t baselineLines, std::size_t window)
    : colour_(colour), region_(region), baselineLines_(std::max<std::size_t>(1, baselineLines)),
      window_(window == 0 ? 0 : std::max<std::size_t>(2, window)) {
    ring_.reserve(window_);
}

// With judge_ set, Add returns before it touches builder_ or pending_, so no second baseline is
// built over this one.
void ColourStatistics::SetBaseline(const Baseline& baseline) {
    baseline_ = baseline;
    judge_.emplace(baseline);
}

ColourStatistics::Entry* ColourStatistics::InRing(std::int64_t seq) {
    if (window_ == 0 || seq < added_ - static_cast<std::int64_t>(ring_.size()))
        return nullptr;
    return &ring_[static_cast<std::size_t>(seq) % window_];
}

// A line not yet judged was never counted, so taking it away must leave the counts alone too.
void ColourStatistics::Count(const Entry& e, int sign) {
    if (!e.judged)
        return;
    for (std::size_t a = 0; a < kAxes; ++a)
        rules_[a].Add(e.flags[a], sign);
    beyondT2_ += sign * e.beyondT2;
}

// Must run before the new line overwrites the oldest slot. The range taken away is the one Add
// entered when the second-oldest line came: of 3, 7, 8 the value 3 and the range 4 go, and the
// range 1 stays. fractionSum_, infinite_ and fractionMax_ are not reduced, which is why Figures
// reads them only without a window.
void ColourStatistics::RemoveOldest() {
    const std::int64_t seq = added_ - static_cast<std::int64_t>(ring_.size());
    const Entry& oldest = ring_[static_cast<std::size_t>(seq) % window_];
    const Entry& next = ring_[static_cast<std::size_t>(seq + 1) % window_];
    for (std::size_t a = 0; a < kAxes; ++a) {
        moments_[a].Remove(oldest.p[a]);
        ranges_[a].Remove(std::abs(next.p[a] - oldest.p[a]));
    }
    histogram_.Remove(oldest.fraction);
    inside_ -= oldest.inside;
    Count(oldest, -1);
}

void ColourStatistics::Add(const Point& p) {
    Entry e;
    e.p = p;
    e.fraction = region_.Fraction(p);
    e.inside = region_.Inside(p);
    if (window_ > 0 && ring_.size() == window_)
        RemoveOldest();
    // Settled before the loop, because count() reads moments_[0], which the loop's first pass
    // raises.
    const bool follows = count() > 0;
    for (std::size_t a = 0; a < kAxes; ++a) {
        if (follows)
            ranges_[a].Add(std::abs(p[a] - last_[a]));
        moments_[a].Add(p[a]);
    }
    last_ = p;
    histogram_.Add(e.fraction);
    inside_ += e.inside;
    // One infinite fraction would spoil the sum for good, so such lines are only counted; Figures
    // then reports an infinite mean.
    if (std::isfinite(e.fraction))
        fractionSum_ += e.fraction;
    else
        ++infinite_;
    fractionMax_ = std::max(fractionMax_, e.fraction);

    lastBroken_ = 0;
    if (judge_) {
        judge_->Take(e);
        Count(e, 1);
        for (std::size_t a = 0; a < kAxes; ++a)
            if (e.flags[a] & Rule::Beyond)
                lastBroken_ |= static_cast<std::uint8_t>(1U << a);
        if (e.beyondT2)
            lastBroken_ |= Broken::T2;
    }
    const std::int64_t seq = added_++;
    if (window_ > 0) {
        if (ring_.size() < window_)
            ring_.push_back(e);
        else
            ring_[static_cast<std::size_t>(seq) % window_] = e;
    }
    if (judge_)
        return;
    builder_.Add(p);
    pending_.push_back(p);
    if (pending_.size() < baselineLines_)
        return;
    // This point completes the baseline and is judged in the replay below, but lastBroken_ stays 0
    // for it.
    baseline_ = builder_.Build();
    judge_.emplace(*baseline_);
    // The index in pending_ equals the line's running number, as both start at the first line.
    // Lines that have left the window still go through the judge, so that later ones see their
    // true predecessors, but they are not counted.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Entry line;
        line.p = pending_[i];
        judge_->Take(line);
        if (window_ == 0) {
            Count(line, 1);
        } else if (Entry* held = InRing(static_cast<std::int64_t>(i))) {
            held->flags = line.flags;
            held->beyondT2 = line.beyondT2;
            held->judged = true;
            Count(*held, 1);
        }
    }
    pending_.clear();
    pending_.shrink_to_fit();
}

ColourFigures ColourStatistics::Figures() const {
    ColourFigures f;
    f.colour = colour_;
    f.region = region_;
    f.lines = count();
    f.inTolerance = inside_;
    f.inToleranceShare = f.lines > 0 ? double(inside_) / double(f.lines) : 0.0;
    if (window_ == 0) {
        f.fractionMean = infinite_ > 0 ? std::numeric_limits<double>::infinity()
                         : f.lines > 0 ? fractionSum_ / double(f.lines)
                                       : 0.0;
        f.fractionMax = fractionMax_;
        f.fractionP95 = histogram_.Quantile(0.95, fractionMax_);
    } else if (!ring_.empty()) {
        std::vector<double> fractions;
        fractions.reserve(ring_.size());
        for (const Entry& e : ring_)
            fractions.push_back(e.fraction);
        double sum = 0;
        for (double v : fractions)
            sum += v;
        f.fractionMean = sum / double(fractions.size());
        f.fractionMax = *std::max_element(fractions.begin(), fractions.end());
        // Nearest rank, counted from 1: 20 values give rank 19, 10 values give 9.5 and so rank 10.
        // The small subtraction keeps a rounding error just above a whole number from lifting the
        // rank by one.
        const auto rank = static_cast<std::size_t>(
            std::max(1.0, std::ceil(0.95 * double(fractions.size()) - 1e-9)));
        std::nth_element(fractions.begin(), fractions.begin() + std::ptrdiff_t(rank - 1),
                         fractions.end());
        f.fractionP95 = fractions[rank - 1];
    }

    // Rule counts: those of judged lines, or, while the baseline is still
    // being taken, those of the lines so far against what it holds so far.
    std::array<RuleCounts, kAxes> rules = rules_;
    std::int64_t beyondT2 = beyondT2_;
    std::optional<Baseline> baseline = baseline_;
    // Works on a temporary judge and on copies of the counts, so asking early leaves the later
    // replay unaffected.
    if (!judge_ && !pending_.empty()) {
        baseline = builder_.Build();
        Judge judge(*baseline);
        // Index of the oldest line still counted: 0 without a window, 6 with 10 lines added and a
        // window of 4. Earlier lines are judged for the trackers' sake and then skipped.
        const auto first = added_ - (window_ == 0 ? added_ : std::int64_t(ring_.size()));
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            Entry line;
            line.p = pending_[i];
            judge.Take(line);
            if (static_cast<std::int64_t>(i) < first)
                continue;
            for (std::size_t a = 0; a < kAxes; ++a)
                rules[a].Add(line.flags[a]);
            beyondT2 += line.beyondT2;
        }
    }
    if (baseline) {
        f.baselineLines = baseline->lines;
        f.t2 = baseline->t2;
    }
    f.beyondT2 = beyondT2;
    for (std::size_t a = 0; a < kAxes; ++a) {
        AxisFigures& x = f.axes[a];
        const double half = region_.HalfWidth(int(a));
        x.mean = moments_[a].Mean();
        x.sd = moments_[a].Sd();
        x.lowerSpec = region_.centre[a] - half;
        x.upperSpec = region_.centre[a] + half;
        x.movingRange = ranges_[a].Mean();
        std::optional<double> sigmaMr;
        if (x.movingRange)
            sigmaMr = *x.movingRange / kMovingRangeD2;
        // Both pairs share the mean and tolerance limits of the lines now counted and differ only
        // in sigma; the baseline plays no part in them.
        const CapabilityIndex p = Capability(x.mean, x.lowerSpec, x.upperSpec, x.sd);
        const CapabilityIndex c = Capability(x.mean, x.lowerSpec, x.upperSpec, sigmaMr);
        x.pp = p.index;
        x.ppk = p.indexK;
        x.cp = c.index;
        x.cpk = c.indexK;
        if (baseline)
            x.chart = baseline->limits[a];
        x.rules = rules[a];
    }
    return f;
}

} // namespace quality

// Sums that a line adds and that the same line, removed, takes away again
// exactly: counts, sums and sums of squares and products of integer values,
// kept in 64-bit integers about the first value taken (so a file's ten
// million lines sum without rounding and a rolling window stays exact).
#pragma once

#include <cstdint>
#include <optional>

namespace quality {

// Mean and sample standard deviation (n - 1) of one value.
class Moments {
public:
    void Add(int v);
    void Remove(int v);
    std::int64_t count() const { return count_; }
    double Mean() const;
    // None below two values.
    std::optional<double> Sd() const;

private:
    std::int64_t count_ = 0;
    bool hasOrigin_ = false;
    int origin_ = 0;
    std::int64_t sum_ = 0;     // of v - origin
    std::int64_t squares_ = 0; // of (v - origin)^2
};

// The mean moving range: the mean of |v_k - v_(k-1)| over consecutive values.
// The owner of the values hands in each step's range.
class MovingRange {
public:
    void Add(int range) {
        sum_ += range;
        ++count_;
    }
    void Remove(int range) {
        sum_ -= range;
        --count_;
    }
    std::int64_t count() const { return count_; }
    // None without a step.
    std::optional<double> Mean() const;

private:
    std::int64_t sum_ = 0;
    std::int64_t count_ = 0;
};

// Unbiasing constant d2 of a moving range of two: sigma = mean MR / 1.128.
inline constexpr double kMovingRangeD2 = 1.128;

// Means and sample covariance matrix (n - 1) of (X, Y).
class Covariance {
public:
    void Add(int x, int y);
    void Remove(int x, int y);
    std::int64_t count() const { return count_; }
    double MeanX() const;
    double MeanY() const;
    // Entries xx, yy and xy; zero below two pairs.
    double Xx() const;
    double Yy() const;
    double Xy() const;

private:
    double Co(std::int64_t products, std::int64_t a, std::int64_t b) const;
    std::int64_t count_ = 0;
    bool hasOrigin_ = false;
    int originX_ = 0, originY_ = 0;
    std::int64_t sumX_ = 0, sumY_ = 0, xx_ = 0, yy_ = 0, xy_ = 0;
};

} // namespace quality

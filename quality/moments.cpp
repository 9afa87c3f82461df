/*
 * Keeps running sums of integer values from which means, deviations and covariances are computed
 * on demand. Values are summed as distances from the first one taken, so Remove undoes Add exactly
 * as long as it is given a value that was added before. Floating point enters in the getters
 * alone.
 */
#include "quality/moments.h"

#include <algorithm>
#include <cmath>

namespace quality {

void Moments::Add(int v) {
    if (!hasOrigin_) {
        hasOrigin_ = true;
        origin_ = v;
    }
    const std::int64_t d = v - origin_;
    ++count_;
    sum_ += d;
    squares_ += d * d;
}

// The origin stays even when the value that set it is removed, since the remaining sums are
// measured from it.
void Moments::Remove(int v) {
    const std::int64_t d = v - origin_;
    --count_;
    sum_ -= d;
    squares_ -= d * d;
}

double Moments::Mean() const {
    return count_ > 0 ? origin_ + double(sum_) / double(count_) : 0.0;
}

std::optional<double> Moments::Sd() const {
    if (count_ < 2)
        return std::nullopt;
    const double n = double(count_);
    // For 10, 12 and 14 the sum is 6 and the squares 20, so the spread is 20 - 36 / 3 = 8 and the
    // deviation sqrt(8 / 2) = 2.
    const double spread = double(squares_) - double(sum_) * double(sum_) / n;
    // Rounding can leave a spread just below zero, of which sqrt would give NaN.
    return std::sqrt(std::max(0.0, spread / (n - 1)));
}

std::optional<double> MovingRange::Mean() const {
    if (count_ < 1)
        return std::nullopt;
    return double(sum_) / double(count_);
}

void Covariance::Add(int x, int y) {
    if (!hasOrigin_) {
        hasOrigin_ = true;
        originX_ = x;
        originY_ = y;
    }
    const std::int64_t dx = x - originX_, dy = y - originY_;
    ++count_;
    sumX_ += dx;
    sumY_ += dy;
    xx_ += dx * dx;
    yy_ += dy * dy;
    xy_ += dx * dy;
}

void Covariance::Remove(int x, int y) {
    const std::int64_t dx = x - originX_, dy = y - originY_;
    --count_;
    sumX_ -= dx;
    sumY_ -= dy;
    xx_ -= dx * dx;
    yy_ -= dy * dy;
    xy_ -= dx * dy;
}

double Covariance::MeanX() const {
    return count_ > 0 ? originX_ + double(sumX_) / double(count_) : 0.0;
}

double Covariance::MeanY() const {
    return count_ > 0 ? originY_ + double(sumY_) / double(count_) : 0.0;
}

double Covariance::Co(std::int64_t products, std::int64_t a, std::int64_t b) const {
    if (count_ < 2)
        return 0.0;
    const double n = double(count_);
    return (double(products) - double(a) * double(b) / n) / (n - 1);
}

double Covariance::Xx() const {
    return Co(xx_, sumX_, sumX_);
}
double Covariance::Yy() const {
    return Co(yy_, sumY_, sumY_);
}
double Covariance::Xy() const {
    return Co(xy_, sumX_, sumY_);
}

} // namespace quality

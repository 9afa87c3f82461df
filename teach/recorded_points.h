// The graph teach panel's store of recorded points: X, Y and INT (or s, i, M)
// of up to 60000 frames, allocated once. Entries 0 .. count-1 belong to the
// current recording; a reset only sets the count back, so the next recording
// overwrites the store from entry 0.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace teach {

struct RecordedPoint {
    double x = 0;
    double y = 0;
    double intensity = 0;
};

// The three graphs of the panel, each showing one projection of a point.
enum class Projection { XY = 0, XInt = 1, YInt = 2 };
inline constexpr std::array<Projection, 3> kProjections{Projection::XY, Projection::XInt,
                                                        Projection::YInt};

struct ProjectedPoint {
    double h = 0; // horizontal axis of the graph
    double v = 0; // vertical axis
};

// (X, Y), (X, INT) or (Y, INT).
ProjectedPoint Project(const RecordedPoint& point, Projection projection);

class RecordedPoints {
public:
    static constexpr int kCapacity = 60000;

    RecordedPoints();

    int count() const { return count_; }
    bool full() const { return count_ >= kCapacity; }
    const RecordedPoint& at(int entry) const { return store_[static_cast<std::size_t>(entry)]; }

    // Stores the point in entry count and counts it; returns the entry, or -1
    // (nothing stored) when the store is full.
    int Add(double x, double y, double intensity);
    // The count back to 0; the entries stay until they are overwritten.
    void Reset() { count_ = 0; }

    // Cursor follow: the first entry, 0 upward, whose projection equals
    // (h, v) exactly; entry 0 when none does. Linear: about 0.1 ms over a
    // full store, well below one frame.
    int FirstMatch(Projection projection, double h, double v) const;

    // The entry nearest to (h, v) on a graph whose axes show hScale and
    // vScale pixels per unit (distances measured on the screen); -1 when
    // nothing is recorded. The first of equally near entries wins.
    int Nearest(Projection projection, double h, double v, double hScale, double vScale) const;

private:
    std::vector<RecordedPoint> store_; // kCapacity entries, allocated once
    int count_ = 0;
};

} // namespace teach

// Teaching one teach row: the default tolerances of the mode parameters,
// TeachValuesToRow for a measurement, the mean-value teach with its
// tolerance choices, and the No. field's auto-increment. Widget-free, so the
// teach page, the two teach panels and kalvoro3ctl share it.
#pragma once

#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace teach {

// Words 0 to 4 of one teach vector, as the grid's value columns 1 to 5 show
// them. 2D modes: X, Y, CTO, INT, ITO. 3D modes: X, Y, INT, TOL, 1.
using GridRow = std::array<std::uint16_t, 5>;

inline constexpr int kLastTeachRow = 30;

// The three mode words a teach reads (parameter words 3, 10 and 1).
struct TeachModes {
    std::uint16_t evaluationMode = 0;
    std::uint16_t calculationMode = 0;
    std::uint16_t powerMode = 0;
};

struct DefaultTolerances {
    std::uint16_t colour = 100; // CTO, siTO or TOL
    std::uint16_t second = 100; // ITO or MTO in 2D; 1 in 3D
};

DefaultTolerances DefaultTolerancesFor(const TeachModes& modes);

// X, Y and the intensity into their columns; unless toleranceOff, the default
// tolerances into theirs (in 3D the second one, 1, goes to column 5).
void TeachValuesToRow(GridRow& row, std::uint16_t x, std::uint16_t y, std::uint16_t intensity,
                      const TeachModes& modes, bool toleranceOff);

// The grid prompt's entry as an integer: its first nine characters (all the
// prompt takes), blanks, an optional sign and the decimal digits that follow;
// the rest is ignored, so "12abc" gives 12. Empty when no digit comes.
std::optional<long> ReadCellValue(QStringView text);

// The No. field after a teach: one up with auto-increment, never past 30.
inline int NextRowNumber(int row, bool autoIncrement) {
    return autoIncrement && row < kLastTeachRow ? row + 1 : row;
}

// Where a mean-value teach takes a tolerance from ("TEACH CTO WITH" and
// "TEACH ITO WITH" ring values 0 to 3).
enum class ToleranceSource : int {
    Value = 0,    // the VALUE field
    Distance = 1, // the largest distance to the mean
    Sum = 2,      // VALUE + distance, 16-bit
    Keep = 3,     // the tolerance already in the row
};

struct ToleranceChoice {
    ToleranceSource source = ToleranceSource::Value;
    std::uint16_t value = 0; // the VALUE field
};

// Means of captured frames and the largest distances from them.
struct MeanValues {
    std::array<std::uint16_t, 6> means{};   // RED, GREEN, BLUE, X, Y, INT
    std::uint16_t maxDistance = 0;          // d (X/Y) or, in 3D, d (X/Y/INT)
    std::uint16_t maxIntensityDistance = 0; // d INT
};

using CapturedFrame = std::array<std::uint16_t, 6>; // RED, GREEN, BLUE, X, Y, INT

// 32-bit sums, truncating means; distances in double, truncated.
MeanValues ComputeMeanValues(const CapturedFrame* frames, int count, std::uint16_t calculationMode);

// The mean-value teach: mean X, Y and INT with the chosen tolerances; in
// MIN DIST the colour tolerance is 40 whatever the choice. In 3D column 5 is
// left as it is. Ignores "Teach tolerance off".
void TeachMeanToRow(GridRow& row, const MeanValues& mean, const TeachModes& modes,
                    ToleranceChoice colour, ToleranceChoice intensity);

} // namespace teach

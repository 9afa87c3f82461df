/*
 * Turns a measurement, or a series of captured frames, into the five words of a teach row.
 * ColumnsFor maps the calculation mode to the word positions, which both row writers use. A single
 * measurement takes its tolerances from the mode defaults; a mean-value teach first runs
 * ComputeMeanValues, then lets Tolerance choose between typed values, measured distances and the
 * row's old contents. ReadCellValue separately parses typed cell entries.
 */
#include "teach/teach_row.h"

#include "sensor/parameter_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace teach {
namespace {

// The evaluation mode in which the colour tolerance is fixed at 40.
constexpr std::uint16_t kMinDist = 2;
constexpr std::uint16_t kMinDistTolerance = 40;

// Column indexes (0-based words) of a row by layout.
struct Columns {
    int intensity, colourTolerance, secondTolerance;
};
// Intensity and tolerance change places between the layouts, so code that writes them must take
// the indexes from here. X and Y stay where they are in both.
Columns ColumnsFor(std::uint16_t calculationMode) {
    if (config::CalculationMode::Is3D(calculationMode))
        return {config::TeachWord::Int3D, config::TeachWord::Tol3D, 4};
    return {config::TeachWord::Int2D, config::TeachWord::Cto2D, config::TeachWord::Ito2D};
}

std::uint16_t Tolerance(ToleranceChoice choice, std::uint16_t distance, std::uint16_t kept) {
    switch (choice.source) {
    case ToleranceSource::Value:
        return choice.value;
    case ToleranceSource::Distance:
        return distance;
    case ToleranceSource::Sum:
        // The sum is cut to 16 bits: 65000 + 1000 gives 66000 - 65536 = 464.
        return static_cast<std::uint16_t>(choice.value + distance);
    case ToleranceSource::Keep:
        return kept;
    }
    return kept;
}

} // namespace

// The colour default depends on the evaluation mode alone, the second one on all three modes.
// Evaluation mode 0 with calculation mode 0 and Dyn power gives 100 and 50; evaluation mode 1 with
// the same two gives 200 and 100.
DefaultTolerances DefaultTolerancesFor(const TeachModes& modes) {
    DefaultTolerances t;
    t.colour = modes.evaluationMode == 1 ? 200 : modes.evaluationMode == kMinDist ? 40 : 100;
    const bool dyn = modes.powerMode == config::PowerMode::Dyn;
    switch (modes.calculationMode) {
    case 0:
        if (modes.evaluationMode == 1 || modes.evaluationMode == kMinDist)
            t.second = dyn ? 100 : 200;
        else
            t.second = dyn ? 50 : 100;
        break;
    case 1:
        t.second = 50;
        break;
    default:
        t.second = 1;
        break; // 2 and 3, and any unknown mode, as 3D
    }
    return t;
}

void TeachValuesToRow(GridRow& row, std::uint16_t x, std::uint16_t y, std::uint16_t intensity,
                      const TeachModes& modes, bool toleranceOff) {
    const Columns c = ColumnsFor(modes.calculationMode);
    row[config::TeachWord::X] = x;
    row[config::TeachWord::Y] = y;
    row[static_cast<std::size_t>(c.intensity)] = intensity;
    // With tolerances off, the row keeps the words it already has in the tolerance columns.
    if (toleranceOff)
        return;
    const DefaultTolerances t = DefaultTolerancesFor(modes);
    row[static_cast<std::size_t>(c.colourTolerance)] = t.colour;
    row[static_cast<std::size_t>(c.secondTolerance)] = t.second;
}

MeanValues ComputeMeanValues(const CapturedFrame* frames, int count,
                             std::uint16_t calculationMode) {
    MeanValues result;
    // Without frames all results stay 0, and the division below is never reached with a zero
    // count.
    if (count <= 0)
        return result;
    for (std::size_t column = 0; column < 6; ++column) {
        std::uint32_t sum = 0;
        // The 32-bit sum holds up to 65537 frames of the largest value, 65535.
        for (int k = 0; k < count; ++k)
            sum += frames[k][column];
        // Integer division drops the fraction: 10 and 11 average to 10. The distances below are
        // measured from this truncated mean.
        result.means[column] = static_cast<std::uint16_t>(sum / static_cast<std::uint32_t>(count));
    }
    const bool threeD = config::CalculationMode::Is3D(calculationMode);
    const std::int32_t meanX = result.means[3], meanY = result.means[4], meanI = result.means[5];
    std::int32_t maxD = 0, maxI = 0;
    for (int k = 0; k < count; ++k) {
        const std::int32_t dx = frames[k][3] - meanX;
        const std::int32_t dy = frames[k][4] - meanY;
        const std::int32_t di = std::abs(frames[k][5] - meanI);
        maxI = std::max(maxI, di);
        // Computed in double because the square of a 16-bit difference can exceed a 32-bit
        // integer. Differences of 3 and 4 give distance 5; in 3D a further intensity difference of
        // 12 makes it 13.
        double square = double(dx) * dx + double(dy) * dy;
        if (threeD)
            square += double(di) * di;
        maxD = std::max(maxD, static_cast<std::int32_t>(std::sqrt(square)));
    }
    result.maxDistance = static_cast<std::uint16_t>(maxD);
    result.maxIntensityDistance = static_cast<std::uint16_t>(maxI);
    return result;
}

void TeachMeanToRow(GridRow& row, const MeanValues& mean, const TeachModes& modes,
                    ToleranceChoice colour, ToleranceChoice intensity) {
    const Columns c = ColumnsFor(modes.calculationMode);
    const bool threeD = config::CalculationMode::Is3D(modes.calculationMode);
    // Keep reads column 3 (2D) or 4 (3D) for the colour tolerance and
    // column 5 (2D) or 4 (3D) for the intensity tolerance.
    const std::uint16_t t1 =
        Tolerance(colour, mean.maxDistance, row[static_cast<std::size_t>(c.colourTolerance)]);
    const std::uint16_t t2 =
        Tolerance(intensity, mean.maxIntensityDistance,
                  row[threeD ? config::TeachWord::Tol3D : config::TeachWord::Ito2D]);
    // Overrides every source, Keep included, in this evaluation mode.
    const std::uint16_t colourTolerance = modes.evaluationMode == kMinDist ? kMinDistTolerance : t1;
    row[config::TeachWord::X] = mean.means[3];
    row[config::TeachWord::Y] = mean.means[4];
    row[static_cast<std::size_t>(c.intensity)] = mean.means[5];
    row[static_cast<std::size_t>(c.colourTolerance)] = colourTolerance;
    // In 3D the intensity choice has no effect on the row; the intensity spread is already part of
    // maxDistance.
    if (!threeD)
        row[config::TeachWord::Ito2D] = t2;
}

std::optional<long> ReadCellValue(QStringView text) {
    constexpr qsizetype kPromptCharacters = 9;
    // At most nine digits are read, so the value cannot pass 999999999 and fits even a 32-bit
    // long.
    const QStringView entry = text.left(kPromptCharacters);
    qsizetype at = 0;
    while (at < entry.size() && entry[at].isSpace())
        ++at;
    const bool negative = at < entry.size() && entry[at] == u'-';
    // One sign is taken, and digits must follow it directly: " -12x" gives -12, while "- 12" and
    // "+" give no value.
    if (at < entry.size() && (entry[at] == u'-' || entry[at] == u'+'))
        ++at;
    long value = 0;
    const qsizetype firstDigit = at;
    for (; at < entry.size() && entry[at] >= u'0' && entry[at] <= u'9'; ++at)
        value = value * 10 + (entry[at].unicode() - u'0');
    // Comparing positions tells an entry without digits from a typed 0.
    if (at == firstDigit)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace teach

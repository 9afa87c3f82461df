/*
 * Gathers the per-colour quality figures of a record and paints them as tables, summary facts and
 * control charts. One pass computes the figures; the worst axis of each colour is then chosen from
 * them, and a second pass over the record feeds that axis's values into the colour's chart. The
 * colours, their worst axes and their charts are parallel lists sharing one index, and the
 * painting functions depend on that. Painting only reads what was gathered, so gathering comes
 * first.
 */
#include "quality/report_statistics.h"

#include "quality/report_canvas.h"

#include <algorithm>
#include <cmath>

namespace quality {

// Picks the axis with the lowest finite Cpk, and turns to Ppk only when no axis has one. Cpk
// values of 1.5, none and 1.1 give axis 2. On a tie the lower axis number stays, because the
// comparison is strict; with neither index available the result is axis 0.
int WorstAxis(const ColourFigures& colour) {
    for (const auto index : {&AxisFigures::cpk, &AxisFigures::ppk}) {
        int worst = -1;
        for (int a = 0; a < kAxes; ++a) {
            const std::optional<double>& v = colour.axes[std::size_t(a)].*index;
            // The test for worst below 0 must stand before the comparison, which would otherwise
            // index the axes with -1. Once set, worst names an axis that has a value, so the
            // dereference holds.
            if (v && std::isfinite(*v) &&
                (worst < 0 || *v < *(colour.axes[std::size_t(worst)].*index)))
                worst = a;
        }
        if (worst >= 0)
            return worst;
    }
    return 0;
}

namespace {

// Axis 0 is x, 1 is y, and any other number reads the intensity; the labels in AxisLabel follow
// the same order.
int AxisValue(const record::RecordColumns& columns, std::size_t line, int axis) {
    return axis == 0 ? columns.x[line] : axis == 1 ? columns.y[line] : columns.intensity[line];
}

} // namespace

// The charts can only be built once the figures are known, since the limits and the choice of axis
// come from them; hence a second walk over the columns.
ReportStatistics GatherStatistics(const record::RecordColumns& columns,
                                  const config::ConfigurationModel& teach,
                                  std::size_t baselineLines,
                                  const std::optional<record::LineRange>& span) {
    const QualityStatistics statistics = ColumnStatistics(
        columns, teach.table, teach.word(config::Word::CalculationMode), baselineLines, span);
    ReportStatistics report;
    report.figures = statistics.Figures();
    // Maps a colour number to its index in the report's lists, -1 for a colour without figures. If
    // colours 2 and 5 have figures, in that order, entry[2] is 0 and entry[5] is 1.
    std::array<int, config::kTeachRows> entry;
    entry.fill(-1);
    for (const ColourFigures& c : report.figures.colours) {
        const int axis = WorstAxis(c);
        // Taken before the push, so the current size is the index the new elements will get. One
        // axis and one chart are added per colour, which keeps the lists in step.
        entry[std::size_t(c.colour)] = int(report.worstAxis.size());
        report.worstAxis.push_back(axis);
        report.charts.emplace_back(c.lines, c.axes[std::size_t(axis)].chart, kChartColumns);
    }
    // Which lines are the baseline's, as the statistics took it: the span's
    // when the colour has two lines there, else its first lines.
    std::array<std::int64_t, config::kTeachRows> inSpan{};
    // The end is cut to the number of lines, so a span reaching past the record reads nothing
    // beyond it. Without a span the counts stay zero, and the choice below then never touches the
    // empty optional.
    if (span)
        for (std::size_t i = span->begin; i < std::min(span->end, columns.size()); ++i)
            if (columns.color[i] < config::kTeachRows)
                ++inSpan[columns.color[i]];
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::uint16_t color = columns.color[i];
        // The range test comes first because it guards the index into entry, and later the one
        // into inSpan.
        if (color >= config::kTeachRows || entry[color] < 0)
            continue;
        const std::size_t e = std::size_t(entry[color]);
        ChartSeries& chart = report.charts[e];
        // taken() is read before this line is handed over, so it counts the colour's earlier
        // lines: with baselineLines 100 it runs from 0 to 99 for the first hundred, which are the
        // baseline. A colour with a single line in the span also goes by this count.
        const bool baseline = inSpan[color] >= 2 ? i >= span->begin && i < span->end
                                                 : chart.taken() < std::int64_t(baselineLines);
        chart.Take(AxisValue(columns, i, report.worstAxis[e]), baseline);
    }
    return report;
}

// The axis must be 0, 1 or 2, as it indexes the table unchecked.
QString AxisLabel(std::uint16_t calculationMode, int axis) {
    const bool siM = calculationMode == config::CalculationMode::SiM2D ||
                     calculationMode == config::CalculationMode::SiM3D;
    static const char* const kXyInt[kAxes] = {"X", "Y", "INT"};
    static const char* const kSiM[kAxes] = {"s", "i", "M"};
    return QLatin1String((siM ? kSiM : kXyInt)[axis]);
}

namespace {

// A capability index below 1.00 is not capable, below 1.33 marginal.
constexpr double kCapable = 1.33, kMarginal = 1.00;
const QColor kNotCapableGround(0xFF, 0xD0, 0xD0);
const QColor kMarginalGround(0xFF, 0xF0, 0xB0);

// A missing value and one that is not finite both print as a dash, so a table cell is never blank.
QString Figure(const std::optional<double>& v, int decimals = 2) {
    return v && std::isfinite(*v) ? QString::number(*v, 'f', decimals) : QStringLiteral("-");
}
// Unlike Figure, a value that is not finite prints as "inf" here.
QString Fraction(double v) {
    return std::isfinite(v) ? QString::number(v, 'f', 3) : QStringLiteral("inf");
}

// Starts a row with the colour's number and its swatch colour and leaves the ground unset; the
// caller appends the other cells and may set the ground.
TableRow ColourRow(const ColourFigures& c,
                   const std::array<std::uint32_t, config::kRowColourCount>& rowColours) {
    return {{QString::number(c.colour)},
            QColor::fromRgb(QRgb(rowColours[std::size_t(c.colour)])),
            std::nullopt};
}

} // namespace

// Paints two tables with a row per colour, then the totals. The totals are painted even when no
// colour has figures; they then show zero counts and a dash for the share.
void PaintQualityTables(ReportCanvas& canvas, const ReportStatistics& statistics,
                        std::uint16_t calculationMode,
                        const std::array<std::uint32_t, config::kRowColourCount>& rowColours,
                        const QString& baselineText) {
    const QualityFigures& f = statistics.figures;
    if (f.colours.empty()) {
        canvas.Heading(QStringLiteral("CONFORMANCE, CAPABILITY AND CONTROL PER COLOUR"));
        canvas.Paragraph(QStringLiteral("No line of the file has the colour of a teach row."));
    } else {
        canvas.Heading(QStringLiteral("CONFORMANCE AND CAPABILITY PER COLOUR"));
        canvas.Paragraph(
            (f.threeD
                 ? QStringLiteral("In tolerance: (X-X0)\u00b2 + (Y-Y0)\u00b2 + (INT-INT0)\u00b2 "
                                  "\u2264 TOL\u00b2. ")
                 : QStringLiteral("In tolerance: (X-X0)\u00b2 + (Y-Y0)\u00b2 \u2264 CTO\u00b2 and "
                                  "|INT-INT0| \u2264 ITO. ")) +
                QStringLiteral("FRAC.: the distance to the taught point as a fraction of the "
                               "tolerance. Cp, Cpk from the moving-range sigma, Pp, Ppk from the "
                               "sample SD, of the axis of lowest Cpk (WORST). Rows red: Cpk below "
                               "1.00, yellow: below 1.33."),
            7.5);
        std::vector<TableRow> rows;
        // Runs by index because the worst axis is looked up at the same position as the colour.
        for (std::size_t e = 0; e < f.colours.size(); ++e) {
            const ColourFigures& c = f.colours[e];
            const AxisFigures& worst = c.axes[std::size_t(statistics.worstAxis[e])];
            TableRow row = ColourRow(c, rowColours);
            row.cells << QString::number(c.lines) << QString::number(c.inTolerance)
                      << QString::number(c.lines - c.inTolerance)
                      << QString::number(c.inToleranceShare, 'f', 4) << Fraction(c.fractionMean)
                      << Fraction(c.fractionP95) << Fraction(c.fractionMax)
                      << AxisLabel(calculationMode, statistics.worstAxis[e]) << Figure(worst.cp)
                      << Figure(worst.cpk) << Figure(worst.pp) << Figure(worst.ppk);
            // The lower limit is tested first, since a value below 1.00 is also below 1.33. The
            // unrounded index decides: 1.329 prints as 1.33 and still gets the marginal ground. A
            // colour without a Cpk gets no ground, even if its axis was chosen by Ppk.
            if (worst.cpk && *worst.cpk < kMarginal)
                row.ground = kNotCapableGround;
            else if (worst.cpk && *worst.cpk < kCapable)
                row.ground = kMarginalGround;
            rows.push_back(std::move(row));
        }
        // The 13 columns must match the cells in number and order: one from ColourRow and twelve
        // appended above. The widths add up to 172.
        canvas.Table({{QStringLiteral("COLOR"), 13, false},
                      {QStringLiteral("LINES"), 14},
                      {QStringLiteral("IN TOL."), 14},
                      {QStringLiteral("OUT OF TOL."), 14},
                      {QStringLiteral("SHARE IN"), 13},
                      {QStringLiteral("FRAC. MEAN"), 14},
                      {QStringLiteral("FRAC. 95 %"), 14},
                      {QStringLiteral("FRAC. MAX"), 14},
                      {QStringLiteral("WORST"), 14, false},
                      {QStringLiteral("Cp"), 12},
                      {QStringLiteral("Cpk"), 12},
                      {QStringLiteral("Pp"), 12},
                      {QStringLiteral("Ppk"), 12}},
                     rows, 7.5);

        canvas.Heading(QStringLiteral("CONTROL PER COLOUR"));
        // The factor 2.66 is 3 / 1.128: three sigmas, with sigma estimated as the mean moving
        // range of neighbouring values over 1.128. The factor before F in the T² limit needs m
        // above 2; for m = 25 it is 2·26·24 / (25·23), about 2.17.
        canvas.Paragraph(
            QStringLiteral(
                "Baseline: %1. Individuals charts: centre \u00b1 2.66 "
                "\u00d7 the baseline's mean moving range; BEYOND: lines beyond these limits (rule "
                "1); "
                "rules 2 to 4 (Western Electric runs): lines flagged, summed over the three axes. "
                "T\u00b2 of (X, Y) against the baseline's mean and covariance, limit at 99.73 %: "
                "p(m+1)(m-1) / (m(m-p)) \u00b7 F(0.9973; p, m-p), p = 2, m baseline lines.")
                .arg(baselineText),
            7.5);
        // The list is used again; without clearing it, the first table's rows of 13 cells would
        // show up in this table of 10 columns.
        rows.clear();
        for (const ColourFigures& c : f.colours) {
            TableRow row = ColourRow(c, rowColours);
            RuleCounts runs;
            row.cells << QString::number(c.baselineLines);
            // Rule 1 gets a cell per axis, while the run rules are added up over the axes, so a
            // line flagged on two axes counts twice in those sums.
            for (const AxisFigures& a : c.axes) {
                row.cells << QString::number(a.rules.beyond);
                runs.twoOfThree += a.rules.twoOfThree;
                runs.fourOfFive += a.rules.fourOfFive;
                runs.eightOnOneSide += a.rules.eightOnOneSide;
            }
            row.cells << QString::number(runs.twoOfThree) << QString::number(runs.fourOfFive)
                      << QString::number(runs.eightOnOneSide)
                      << (c.t2 ? QString::number(c.t2->limit, 'f', 2) : QStringLiteral("-"))
                      << QString::number(c.beyondT2);
            rows.push_back(std::move(row));
        }
        canvas.Table({{QStringLiteral("COLOR"), 14, false},
                      {QStringLiteral("BASELINE"), 17},
                      {AxisLabel(calculationMode, 0) + QStringLiteral(" BEYOND"), 17},
                      {AxisLabel(calculationMode, 1) + QStringLiteral(" BEYOND"), 17},
                      {AxisLabel(calculationMode, 2) + QStringLiteral(" BEYOND"), 17},
                      {QStringLiteral("RULE 2"), 15},
                      {QStringLiteral("RULE 3"), 15},
                      {QStringLiteral("RULE 4"), 15},
                      {QStringLiteral("T\u00b2 LIMIT"), 17},
                      {QStringLiteral("T\u00b2 BEYOND"), 17}},
                     rows, 7.5);
    }
    // The counts over every colour.
    std::int64_t lines = 0, outside = 0, t2 = 0;
    // Sums only colours that have figures; lines without a colour or with an unknown one appear
    // solely under "Not judged".
    std::array<std::int64_t, kAxes> beyond{};
    for (const ColourFigures& c : f.colours) {
        lines += c.lines;
        outside += c.lines - c.inTolerance;
        t2 += c.beyondT2;
        for (int a = 0; a < kAxes; ++a)
            beyond[std::size_t(a)] += c.axes[std::size_t(a)].rules.beyond;
    }
    canvas.Heading(QStringLiteral("OUT OF TOLERANCE AND OUT OF CONTROL"));
    // The share is computed only when there are lines, to avoid dividing zero by zero. Chained arg
    // calls fill the lowest marker left, so their order must follow the numbers in the text.
    canvas.Facts({
        {QStringLiteral("Out of tolerance"),
         QStringLiteral("%1 of %2 lines of the taught colours (%3)")
             .arg(outside)
             .arg(lines)
             .arg(lines > 0 ? QString::number(double(outside) / double(lines), 'f', 4)
                            : QStringLiteral("-"))},
        {QStringLiteral("Out of control"),
         QStringLiteral("%1 %2, %3 %4, %5 %6 lines beyond the individuals limits; %7 lines "
                        "beyond the T\u00b2 limit")
             .arg(AxisLabel(calculationMode, 0))
             .arg(beyond[0])
             .arg(AxisLabel(calculationMode, 1))
             .arg(beyond[1])
             .arg(AxisLabel(calculationMode, 2))
             .arg(beyond[2])
             .arg(t2)},
        {QStringLiteral("Not judged"),
         QStringLiteral("%1 lines without a colour (COLOR 255), %2 lines of a COLOR without a "
                        "teach row")
             .arg(f.uncolouredLines)
             .arg(f.unknownColourLines)},
    });
}

// Without colours nothing is painted, not even the heading.
void PaintCharts(ReportCanvas& canvas, const ReportStatistics& statistics,
                 std::uint16_t calculationMode) {
    const QualityFigures& f = statistics.figures;
    if (f.colours.empty())
        return;
    // Asks for 90 mm at once, 78 for the first chart and 12 for the heading, before the heading is
    // placed, so that the two stay together.
    canvas.Need(kChartBlockHeight + 12);
    canvas.Heading(QStringLiteral("I-MR CHART OF EACH COLOUR'S WORST AXIS"));
    for (std::size_t e = 0; e < f.colours.size(); ++e) {
        const ColourFigures& c = f.colours[e];
        const int axis = statistics.worstAxis[e];
        const AxisFigures& a = c.axes[std::size_t(axis)];
        // Counts the runs of the charted axis alone, so this number can be lower than the sum over
        // three axes in the control table.
        const std::int64_t runs = a.rules.twoOfThree + a.rules.fourOfFive + a.rules.eightOnOneSide;
        const QString title =
            QStringLiteral("COLOR %1, %2: Cpk %3 (Cp %4), %5 lines, %6 beyond the limits, %7 "
                           "by rules 2-4")
                .arg(c.colour)
                .arg(AxisLabel(calculationMode, axis), Figure(a.cpk), Figure(a.cp))
                .arg(c.lines)
                .arg(a.rules.beyond)
                .arg(runs);
        // The series was filled from this same axis in GatherStatistics, so the figures and the
        // label passed with it must be taken from worstAxis too.
        PaintIndividualsChart(canvas, title, statistics.charts[e], a,
                              AxisLabel(calculationMode, axis));
    }
}

} // namespace quality

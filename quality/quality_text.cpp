// The quality figures as JSON and as text: the one place of their field names.
#include "quality/quality_statistics.h"

#include "sensor/frame_columns.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>

namespace quality {

namespace {

// JSON has no number for infinity or NaN, so both go out as null.
QJsonValue Number(double v) {
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}
// A missing value and a non-finite one both become null, so a reader of the JSON cannot tell them
// apart; the text table can, as it prints a dash and inf.
QJsonValue Number(const std::optional<double>& v) {
    return v ? Number(*v) : QJsonValue(QJsonValue::Null);
}
// std::int64_t may be a long where qint64 is a long long; the cast names the type QJsonValue has a
// constructor for and keeps the call from being ambiguous.
QJsonValue Count(std::int64_t n) {
    return QJsonValue(static_cast<qint64>(n));
}

// The JSON names of X, Y and INT, as the frame columns name them.
QString AxisJsonName(int axis) {
    // Axis 0, 1 and 2 read frame columns 3, 4 and 5, so moving those columns in kFrameColumns
    // would change the keys written here.
    const std::string_view name = sensor::kFrameColumns[static_cast<std::size_t>(3 + axis)].json;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}
// Row labels of the text table, indexed by axis like ColourFigures::axes; the JSON takes its names
// from the frame columns instead.
const char* const kAxisLabels[kAxes] = {"X", "Y", "INT"};

QJsonObject AxisToJson(const AxisFigures& a) {
    // Stays null without control limits, and the key is written all the same, so each axis object
    // has the same set of keys.
    QJsonValue chart(QJsonValue::Null);
    if (a.chart)
        chart = QJsonObject{{QStringLiteral("centre"), Number(a.chart->centre)},
                            {QStringLiteral("lower"), Number(a.chart->lower)},
                            {QStringLiteral("upper"), Number(a.chart->upper)},
                            {QStringLiteral("mrMean"), Number(a.chart->mrMean)},
                            {QStringLiteral("mrUpper"), Number(a.chart->mrUpper)}};
    return QJsonObject{{QStringLiteral("mean"), Number(a.mean)},
                       {QStringLiteral("sd"), Number(a.sd)},
                       {QStringLiteral("lowerSpec"), Number(a.lowerSpec)},
                       {QStringLiteral("upperSpec"), Number(a.upperSpec)},
                       {QStringLiteral("movingRange"), Number(a.movingRange)},
                       {QStringLiteral("pp"), Number(a.pp)},
                       {QStringLiteral("ppk"), Number(a.ppk)},
                       {QStringLiteral("cp"), Number(a.cp)},
                       {QStringLiteral("cpk"), Number(a.cpk)},
                       {QStringLiteral("chart"), chart},
                       {QStringLiteral("beyondLimits"), Count(a.rules.beyond)},
                       {QStringLiteral("rule2"), Count(a.rules.twoOfThree)},
                       {QStringLiteral("rule3"), Count(a.rules.fourOfFive)},
                       {QStringLiteral("rule4"), Count(a.rules.eightOnOneSide)}};
}

QJsonObject ColourToJson(const ColourFigures& c) {
    QJsonValue t2(QJsonValue::Null);
    if (c.t2)
        t2 = QJsonObject{{QStringLiteral("limit"), Number(c.t2->limit)},
                         {QStringLiteral("meanX"), Number(c.t2->meanX)},
                         {QStringLiteral("meanY"), Number(c.t2->meanY)},
                         {QStringLiteral("covXX"), Number(c.t2->xx)},
                         {QStringLiteral("covYY"), Number(c.t2->yy)},
                         {QStringLiteral("covXY"), Number(c.t2->xy)}};
    // QJsonObject sorts its keys, so the order written here does not show in the output. The axis
    // names occur at two levels: inside "taught" they hold the plain taught centre, at the top
    // level the axis object inserted below.
    QJsonObject o{
        {QStringLiteral("colour"), c.colour},
        {QStringLiteral("lines"), Count(c.lines)},
        {QStringLiteral("taught"),
         QJsonObject{{AxisJsonName(0), c.region.centre[0]},
                     {AxisJsonName(1), c.region.centre[1]},
                     {AxisJsonName(2), c.region.centre[2]},
                     {QStringLiteral("colourTolerance"), c.region.colourTolerance},
                     {QStringLiteral("intensityTolerance"), c.region.intensityTolerance}}},
        {QStringLiteral("inTolerance"), Count(c.inTolerance)},
        {QStringLiteral("inToleranceShare"), Number(c.inToleranceShare)},
        {QStringLiteral("toleranceFraction"),
         QJsonObject{{QStringLiteral("mean"), Number(c.fractionMean)},
                     {QStringLiteral("p95"), Number(c.fractionP95)},
                     {QStringLiteral("max"), Number(c.fractionMax)}}},
        {QStringLiteral("baselineLines"), Count(c.baselineLines)},
        {QStringLiteral("t2"), t2},
        {QStringLiteral("beyondT2"), Count(c.beyondT2)}};
    // insert replaces the value of a key that exists, so an axis name must not equal one of the
    // keys above.
    for (int a = 0; a < kAxes; ++a)
        o.insert(AxisJsonName(a), AxisToJson(c.axes[static_cast<std::size_t>(a)]));
    return o;
}

// Any non-finite number prints as inf, whatever its sign.
QString Fixed(double v, int decimals = 2) {
    return std::isfinite(v) ? QString::number(v, 'f', decimals) : QStringLiteral("inf");
}
QString Fixed(const std::optional<double>& v, int decimals = 2) {
    return v ? Fixed(*v, decimals) : QStringLiteral("-");
}

} // namespace

QJsonObject QualityToJson(const QualityFigures& figures) {
    QJsonArray colours;
    for (const ColourFigures& c : figures.colours)
        colours.append(ColourToJson(c));
    return QJsonObject{
        {QStringLiteral("mode"), figures.threeD ? QStringLiteral("3D") : QStringLiteral("2D")},
        {QStringLiteral("dataLines"), Count(figures.dataLines)},
        {QStringLiteral("uncolouredLines"), Count(figures.uncolouredLines)},
        {QStringLiteral("unknownColourLines"), Count(figures.unknownColourLines)},
        {QStringLiteral("colours"), colours}};
}

// Adds one block per colour below a short head: a summary line, a baseline line and a table with a
// row per axis. Specification limits, moving ranges and the total of data lines appear in the JSON
// alone.
QString QualityText(const QualityFigures& figures) {
    QString text;
    text += QStringLiteral("Tolerance:       %1\n")
                .arg(figures.threeD ? QStringLiteral("3D sphere (TOL)")
                                    : QStringLiteral("2D (CTO on X/Y, ITO on INT)"));
    text += QStringLiteral("No colour (255): %1\n").arg(figures.uncolouredLines);
    // Printed just when such lines exist, unlike the count above, which shows a zero too.
    if (figures.unknownColourLines > 0)
        text += QStringLiteral("No teach row:    %1\n").arg(figures.unknownColourLines);
    for (const ColourFigures& c : figures.colours) {
        // Each single arg call fills the lowest-numbered marker left, so the first three calls
        // take %1 to %3; the last call fills %4 to %7 in one pass.
        text += QStringLiteral("\nCOLOR %1: %2 lines, %3 in tolerance (share %4); "
                               "distance/tolerance mean %5, p95 %6, max %7\n")
                    .arg(c.colour)
                    .arg(c.lines)
                    .arg(c.inTolerance)
                    .arg(Fixed(c.inToleranceShare, 4), Fixed(c.fractionMean, 3),
                         Fixed(c.fractionP95, 3), Fixed(c.fractionMax, 3));
        text += QStringLiteral("  baseline %1 lines; T2 limit %2, beyond %3\n")
                    .arg(c.baselineLines)
                    .arg(c.t2 ? Fixed(c.t2->limit, 3) : QStringLiteral("-"))
                    .arg(c.beyondT2);
        // The field widths must match those of the rows below or the columns drift apart; a
        // negative width aligns to the left. A full line is 115 characters: 2 of indent, 100 of
        // fields and 13 spaces between them. A longer value is not cut but pushes the rest of its
        // line to the right.
        text += QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14\n")
                    .arg(QStringLiteral("AXIS"), -4)
                    .arg(QStringLiteral("MEAN"), 9)
                    .arg(QStringLiteral("SD"), 8)
                    .arg(QStringLiteral("PP"), 7)
                    .arg(QStringLiteral("PPK"), 7)
                    .arg(QStringLiteral("CP"), 7)
                    .arg(QStringLiteral("CPK"), 7)
                    .arg(QStringLiteral("LCL"), 9)
                    .arg(QStringLiteral("CL"), 9)
                    .arg(QStringLiteral("UCL"), 9)
                    .arg(QStringLiteral(">LIM"), 6)
                    .arg(QStringLiteral("R2"), 6)
                    .arg(QStringLiteral("R3"), 6)
                    .arg(QStringLiteral("R4"), 6);
        for (int i = 0; i < kAxes; ++i) {
            const AxisFigures& a = c.axes[static_cast<std::size_t>(i)];
            // The pointer to member lets one lambda serve the lower, centre and upper limit;
            // without a chart all three cells show a dash.
            const auto limit = [&](double ChartLimits::*member) {
                return a.chart ? Fixed((*a.chart).*member) : QStringLiteral("-");
            };
            // The arg calls stand in column order because each takes the lowest marker left;
            // swapping two would swap their columns.
            text += QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14\n")
                        .arg(QLatin1StringView(kAxisLabels[i]), -4)
                        .arg(Fixed(a.mean), 9)
                        .arg(Fixed(a.sd), 8)
                        .arg(Fixed(a.pp), 7)
                        .arg(Fixed(a.ppk), 7)
                        .arg(Fixed(a.cp), 7)
                        .arg(Fixed(a.cpk), 7)
                        .arg(limit(&ChartLimits::lower), 9)
                        .arg(limit(&ChartLimits::centre), 9)
                        .arg(limit(&ChartLimits::upper), 9)
                        .arg(a.rules.beyond, 6)
                        .arg(a.rules.twoOfThree, 6)
                        .arg(a.rules.fourOfFive, 6)
                        .arg(a.rules.eightOnOneSide, 6);
        }
    }
    return text;
}

} // namespace quality

// The review summary as JSON and as text: the one place of its field names.
#include "config/windows1252.h"
#include "record/record_review.h"

#include "sensor/frame_columns.h"

#include <QDateTime>
#include <QJsonArray>
#include <QStringList>
#include <QTimeZone>

#include <cstdlib>

namespace record {

namespace {

// The values go out as they are, without rounding; the cut to two decimals is made for the text
// table alone.
QJsonObject StatsToJson(const ValueStats& s) {
    return QJsonObject{{QStringLiteral("mean"), s.mean},
                       {QStringLiteral("min"), s.min},
                       {QStringLiteral("max"), s.max},
                       {QStringLiteral("sd"), s.sd ? QJsonValue(*s.sd) : QJsonValue()}};
}

// A time of the file (the recording machine's wall clock) in ISO 8601 with
// the offset from UTC this machine's zone has at that time, e.g.
// "2027-01-04T03:20:00+01:00".
QJsonValue TimeToJson(const std::optional<std::int64_t>& time) {
    // A file without a data line has no first or last time, and the field is then written as null
    // rather than left out, so its name is still there.
    if (!time)
        return QJsonValue(QJsonValue::Null);
    // Counting the seconds up in UTC gives back the date and clock digits as they stand in the
    // file, with no shift by a zone.
    const QDateTime wall =
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(*time);
    // The same digits taken as this machine's local time, needed for the offset alone. The text
    // below is made from `wall`, so a clock time that a change to summer time skips here still
    // shows as written.
    const QDateTime local(wall.date(), wall.time());
    // The sign is printed apart and the parts come from the absolute value, otherwise hours and
    // minutes would each carry a minus. An offset of -12600 seconds gives '-', 12600 / 3600 = 3
    // and 1800 / 60 = 30, so "-03:30".
    const int offset = local.offsetFromUtc();
    return wall.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 3600,
                             std::abs(offset) % 3600 / 60);
}

// The JSON name of frame word 3 (X), 4 (Y) or 5 (INT).
QString ColumnJsonName(int word) {
    const std::string_view name = sensor::kFrameColumns[static_cast<std::size_t>(word)].json;
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// QString::number writes a decimal point in every locale, and format 'f' never turns to an
// exponent: 12.5 with two decimals is "12.50".
QString Fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

} // namespace

// A missing deviation shows as a dash, which keeps it apart from a deviation of 0, shown as
// "0.00".
QString SdText(const std::optional<double>& sd) {
    return sd ? Fixed(*sd, 2) : QStringLiteral("-");
}

// Reads the path and the summary, not the columns, so Summarise must have run first: before it,
// the colours and both times are still unset. The names of the X, Y and INT objects come from
// sensor::kFrameColumns, and a change there changes this output.
QJsonObject SummaryToJson(const RecordReview& review) {
    const RecordSummary& s = review.summary;
    QJsonArray skipped;
    // The cast picks QJsonValue's qint64 constructor; on platforms where std::int64_t is long the
    // call would be ambiguous without it.
    for (std::int64_t line : s.firstSkipped)
        skipped.append(static_cast<qint64>(line));
    QJsonArray panelIds;
    for (const QByteArray& id : s.panelIds)
        panelIds.append(config::FromWindows1252(id));
    QJsonArray colours;
    // The share stays a fraction here (0.125), while SummaryText prints it as a percentage
    // (12.50). The noColour flag spares a reader from knowing the special COLOR value.
    for (const ColourSummary& c : s.colours)
        colours.append(QJsonObject{{QStringLiteral("color"), c.color},
                                   {QStringLiteral("noColour"), c.color == kNoColour},
                                   {QStringLiteral("count"), static_cast<qint64>(c.count)},
                                   {QStringLiteral("share"), c.share},
                                   {ColumnJsonName(3), StatsToJson(c.x)},
                                   {ColumnJsonName(4), StatsToJson(c.y)},
                                   {ColumnJsonName(5), StatsToJson(c.intensity)}});
    return QJsonObject{{QStringLiteral("file"), review.path},
                       {QStringLiteral("lines"), static_cast<qint64>(s.lines)},
                       {QStringLiteral("dataLines"), static_cast<qint64>(s.dataLines)},
                       {QStringLiteral("skippedLines"), static_cast<qint64>(s.skippedLines)},
                       {QStringLiteral("firstSkippedLines"), skipped},
                       {QStringLiteral("lastLineCut"), s.lastLineCut},
                       {QStringLiteral("headerBlocks"), static_cast<qint64>(s.headerBlocks)},
                       {QStringLiteral("panelIds"), panelIds},
                       {QStringLiteral("firstTime"), TimeToJson(s.firstTime)},
                       {QStringLiteral("lastTime"), TimeToJson(s.lastTime)},
                       {QStringLiteral("colours"), colours}};
}

QString SummaryText(const RecordReview& review) {
    const RecordSummary& s = review.summary;
    QString text;
    // Each line is filled in before it joins the text, so a "%1" inside a path or a PANEL ID is
    // never taken for a marker of a later line.
    text += QStringLiteral("File:            %1\n").arg(review.path);
    text += QStringLiteral("Lines:           %1\n").arg(s.lines);
    text += QStringLiteral("Data lines:      %1\n").arg(s.dataLines);
    text += QStringLiteral("Skipped lines:   %1").arg(s.skippedLines);
    if (!s.firstSkipped.empty()) {
        QStringList numbers;
        for (std::int64_t line : s.firstSkipped)
            numbers << QString::number(line);
        // The dots appear when more lines were skipped than are listed: 25 skipped with 20 numbers
        // kept ends in ", ...".
        text += QStringLiteral(" (line %1%2)")
                    .arg(numbers.join(QStringLiteral(", ")),
                         s.skippedLines > qint64(s.firstSkipped.size()) ? QStringLiteral(", ...")
                                                                        : QString());
    }
    text += QLatin1Char('\n');
    if (s.lastLineCut)
        text += QStringLiteral("Last line cut:   yes\n");
    text += QStringLiteral("Header blocks:   %1\n").arg(s.headerBlocks);
    for (const QByteArray& id : s.panelIds)
        text += QStringLiteral("PANEL ID:        %1\n").arg(config::FromWindows1252(id));
    if (s.firstTime && s.lastTime)
        text += QStringLiteral("Time:            %1 %2 to %3 %4\n")
                    .arg(DateText(*s.firstTime), TimeText(*s.firstTime), DateText(*s.lastTime),
                         TimeText(*s.lastTime));
    // Each arg fills the lowest marker left, so the order of the calls is the order of the
    // columns. The "%" of "SHARE%" is followed by a space and is not read as a marker. The widths
    // (negative means left-aligned) must match those of the rows below, or the headings no longer
    // stand over their numbers.
    text += QStringLiteral("\n%1 %2 %3  %4 %5 %6 %7  %8 %9 %10 %11  %12 %13 %14 %15\n")
                .arg(QStringLiteral("COLOR"), -5)
                .arg(QStringLiteral("COUNT"), 9)
                .arg(QStringLiteral("SHARE%"), 7)
                .arg(QStringLiteral("X MEAN"), 9)
                .arg(QStringLiteral("MIN"), 5)
                .arg(QStringLiteral("MAX"), 5)
                .arg(QStringLiteral("SD"), 8)
                .arg(QStringLiteral("Y MEAN"), 9)
                .arg(QStringLiteral("MIN"), 5)
                .arg(QStringLiteral("MAX"), 5)
                .arg(QStringLiteral("SD"), 8)
                .arg(QStringLiteral("INT MEAN"), 9)
                .arg(QStringLiteral("MIN"), 5)
                .arg(QStringLiteral("MAX"), 5)
                .arg(QStringLiteral("SD"), 8);
    for (const ColourSummary& c : s.colours) {
        QString line = QStringLiteral("%1 %2 %3")
                           .arg(c.color, -5)
                           .arg(c.count, 9)
                           .arg(Fixed(c.share * 100.0, 2), 7);
        // X, Y and INT share one pattern of four fields, led by two spaces as in the heading.
        for (const ValueStats* v : {&c.x, &c.y, &c.intensity})
            line += QStringLiteral("  %1 %2 %3 %4")
                        .arg(Fixed(v->mean, 2), 9)
                        .arg(v->min, 5)
                        .arg(v->max, 5)
                        .arg(SdText(v->sd), 8);
        // Added after the last column, so the note does not shift the numbers.
        if (c.color == kNoColour)
            line += QStringLiteral("  no colour");
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace record

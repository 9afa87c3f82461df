/*
 * Paints one record file, judged against a teach table, into a PDF held in memory. MakeShiftReport
 * gathers the statistics once and hands them to two runs of PaintToPdf, the first to count the
 * pages, the second to print that count. In each run Paint calls the sections in page order, and
 * they share one canvas, each section starting where the one before it stopped. Writing to disk is
 * a separate step, so a report is complete before a file is touched.
 */
#include "quality/shift_report.h"

#include "config/parameter_file.h"
#include "config/parameter_labels.h"
#include "config/windows1252.h"
#include "files/safe_write.h"
#include "measure/teach_figures.h"
#include "quality/report_canvas.h"
#include "quality/report_plane.h"
#include "quality/report_statistics.h"
#include "sensor/parameter_words.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSysInfo>

namespace quality {

// The path serves only the description; nothing is read from it here. The hash on the report
// speaks for the table beside it only when the caller passes the very bytes that table was read
// from.
TeachSource ParameterFileSource(const QString& path, QByteArray fileBytes) {
    return {QStringLiteral("parameter file %1")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
            QStringLiteral("the file's bytes"), std::move(fileBytes)};
}

TeachSource SensorSetSource(const config::ConfigurationModel& model, int set) {
    // A sensor set has no file of its own, so its bytes are made in memory by the same class that
    // stands for a parameter file.
    const std::string bytes = config::ParameterFileObject(model).toBytes();
    // The explicit length copies the bytes whole, zero bytes included, so the result doesn't
    // depend on the local string that ends with this function.
    return {QStringLiteral("the teach grid, sensor set %1").arg(set),
            QStringLiteral("the parameter file this set is saved as"),
            QByteArray(bytes.data(), qsizetype(bytes.size()))};
}

// The 32 bytes of the digest become 64 lower-case hexadecimal digits.
QString Sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

ReportAuthor CurrentAuthor() {
    // An unset variable reads as an empty string, so unset and empty fall through to the next
    // source alike. The name can still end up empty, as with a home folder at the root; Header
    // then prints "(unknown user)".
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty()) // a service without a login: its home folder names it
        user = QDir::home().dirName();
    return {user, QSysInfo::machineHostName(), QDateTime::currentDateTime()};
}

namespace {

QString TimeOf(std::int64_t time) {
    return record::DateText(time) + QLatin1Char(' ') + record::TimeText(time);
}

// Hours are not folded into days, while minutes and seconds are padded to two digits: 93784 s
// gives 93784 / 3600 = 26 h, 1563 % 60 = 3 min and 4 s, printed as "26 h 03 min 04 s".
QString Duration(std::int64_t seconds) {
    return QStringLiteral("%1 h %2 min %3 s")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A mode code that the sensor's table doesn't list is printed as its bare number, so the report
// still shows which mode was set.
QString ModeText(std::uint16_t mode) {
    for (const sensor::RingText& ring : sensor::rings::kCalculationMode)
        if (ring.code == mode)
            return config::TableText(ring.text);
    return QString::number(mode);
}

// The time with this machine's offset from UTC then, as ISO 8601.
QString MadeText(const QDateTime& made) {
    // Qt writes a local time in ISO form without its offset. Converted to a fixed offset first,
    // the text carries it at the end, such as +02:00, and can be read in another time zone.
    return made.toOffsetFromUtc(made.offsetFromUtc()).toString(Qt::ISODate);
}

// A line without a colour stands out, as in the review's summary.
const QColor kNoColourGround(0xFF, 0xD0, 0xD0);

// The index is not checked here, so the caller must pass a colour that has an entry in rowColours.
// TaughtRows passes row numbers of the teach table, and ColourSummaries tests the colour first;
// kNoColour must not get here.
QColor SwatchOf(std::uint16_t color, const ShiftReportInput& input) {
    return QColor::fromRgb(QRgb(input.rowColours[color]));
}

// Which lines set a colour's control limits.
QString BaselineText(const ShiftReportInput& input) {
    const record::RecordColumns& c = *input.columns;
    const std::optional<record::LineRange>& span = input.baselineSpan;
    // A span that is missing, empty or starts behind the last data line selects nothing, so the
    // text names the first lines of each colour instead.
    if (!span || span->empty() || span->begin >= c.size())
        return QStringLiteral("the first %1 lines of each colour").arg(input.baseline);
    // The span's end is one past its last line and may lie beyond the data: 10 to 500 over 200
    // lines gives 199. The test above leaves at least one line, so taking 1 off can't wrap below
    // zero.
    const std::size_t last = std::min(span->end, c.size()) - 1;
    // The span counts data lines from 0, whereas the reader has the file at hand, so both ends are
    // printed as the file's own line numbers, with their times.
    return QStringLiteral("the lines of each colour in file lines %1 to %2 (%3 to %4), the first "
                          "%5 lines of a colour with fewer than two there")
        .arg(c.fileLine[span->begin])
        .arg(c.fileLine[last])
        .arg(TimeOf(c.time[span->begin]), TimeOf(c.time[last]))
        .arg(input.baseline);
}

void Header(ReportCanvas& canvas, const ShiftReportInput& input) {
    const record::RecordSummary& s = *input.summary;
    canvas.Title(QStringLiteral("SHIFT REPORT"));
    // The IDs are decoded before duplicates are dropped, and the first appearance of each keeps
    // its place, so the list follows the order of the summary.
    QStringList ids;
    for (const QByteArray& id : s.panelIds)
        ids << config::FromWindows1252(id);
    ids.removeDuplicates();
    // The count stays 0 when the summary has no entry for lines without a colour.
    std::int64_t noColour = 0;
    for (const record::ColourSummary& c : s.colours)
        if (c.color == record::kNoColour)
            noColour = c.count;
    // Both times are needed for a span; a record without data lines has neither to show and gets
    // words instead of a duration.
    const QString span = s.firstTime && s.lastTime
                             ? QStringLiteral("%1 to %2 (%3)")
                                   .arg(TimeOf(*s.firstTime), TimeOf(*s.lastTime),
                                        Duration(*s.lastTime - *s.firstTime))
                             : QStringLiteral("no data lines");
    canvas.Facts({
        {QStringLiteral("PANEL ID"),
         ids.isEmpty() ? QStringLiteral("none") : ids.join(QStringLiteral(", "))},
        {QStringLiteral("Record file"),
         QDir::toNativeSeparators(QFileInfo(input.recordPath).absoluteFilePath())},
        {QStringLiteral("Time span"), span},
        {QStringLiteral("Lines"),
         QStringLiteral("%1 lines, %2 data lines, %3 skipped, %4 header blocks; %5 lines "
                        "without a colour (COLOR 255)")
             .arg(s.lines)
             .arg(s.dataLines)
             .arg(s.skippedLines)
             .arg(s.headerBlocks)
             .arg(noColour)},
        {QStringLiteral("Calculation mode"),
         ModeText(input.teach.word(config::Word::CalculationMode))},
        {QStringLiteral("Teach table"), input.teachSource.description},
        {QStringLiteral("Baseline"),
         BaselineText(input) + QStringLiteral(" set its control limits")},
        {QStringLiteral("Made by"),
         QStringLiteral("%1 on %2, %3")
             .arg(input.author.user.isEmpty() ? QStringLiteral("(unknown user)")
                                              : input.author.user,
                  input.author.host, MadeText(input.author.made))},
    });
    canvas.Facts({{QStringLiteral("SHA-256"), Sha256Hex(input.teachSource.bytes)}}, true);
    canvas.Paragraph(
        QStringLiteral("The SHA-256 is taken of %1.").arg(input.teachSource.hashedBytes), 8);
}

void TaughtRows(ReportCanvas& canvas, const ShiftReportInput& input) {
    const std::uint16_t mode = input.teach.word(config::Word::CalculationMode);
    std::vector<TableColumn> columns{{QStringLiteral("No."), 16, false}};
    // Holds the teach word behind each column after "No.". Words without a label in this mode get
    // no column, so a column's position is not its word index; the rows below are filled through
    // this list to keep cells under their headings.
    std::vector<int> words;
    for (int w = 0; w < config::kStoredTeachWords; ++w) {
        const QString label = config::TeachWordLabel(mode, w);
        if (label.isEmpty())
            continue;
        columns.push_back({label, 18});
        words.push_back(w);
    }
    std::vector<TableRow> rows;
    for (int r = 0; r < config::kTeachRows; ++r) {
        const config::TeachVector& vector = input.teach.table[std::size_t(r)];
        // Whether a row is taught depends on the mode, since the mode decides which word means
        // what. Untaught rows are left out but the others keep their table number, so the numbers
        // printed may have gaps.
        if (!measure::IsTaught(measure::TeachPointOf(vector, mode)))
            continue;
        TableRow row{{QString::number(r)}, SwatchOf(std::uint16_t(r), input)};
        for (int w : words)
            row.cells << QString::number(vector[std::size_t(w)]);
        rows.push_back(std::move(row));
    }
    // The heading carries the number of taught rows, so it can only be written after the loop has
    // collected them.
    canvas.Heading(QStringLiteral("TAUGHT ROWS (%1)").arg(rows.size()));
    if (rows.empty())
        canvas.Paragraph(QStringLiteral("No row of the teach table is taught."));
    else
        canvas.Table(columns, rows);
}

void ColourSummaries(ReportCanvas& canvas, const ShiftReportInput& input) {
    canvas.Heading(QStringLiteral("LINES PER COLOUR"));
    const std::vector<TableColumn> columns{
        {QStringLiteral("COLOR"), 20, false}, {QStringLiteral("LINES"), 20},
        {QStringLiteral("SHARE"), 17},        {QStringLiteral("X MEAN"), 20},
        {QStringLiteral("X SD"), 17},         {QStringLiteral("Y MEAN"), 20},
        {QStringLiteral("Y SD"), 17},         {QStringLiteral("INT MEAN"), 20},
        {QStringLiteral("INT SD"), 17}};
    std::vector<TableRow> rows;
    for (const record::ColourSummary& c : input.summary->colours) {
        TableRow row;
        // Lines without a colour have no teach row and so no swatch; the whole row is tinted
        // instead.
        if (c.color == record::kNoColour) {
            row.cells << QStringLiteral("255 NONE");
            row.ground = kNoColourGround;
        } else {
            row.cells << QString::number(c.color);
            // A record can hold a colour number beyond the teach table. It is still listed with
            // its figures, but without a swatch, because SwatchOf would index with it.
            if (c.color < config::kTeachRows)
                row.swatch = SwatchOf(c.color, input);
        }
        row.cells << QString::number(c.count) << QString::number(c.share, 'f', 4);
        // The order must match the headings X, Y, INT. Each value adds a mean and a deviation, so
        // with colour, count and share a row has 3 + 3 * 2 = 9 cells for the 9 columns.
        for (const record::ValueStats* v : {&c.x, &c.y, &c.intensity})
            row.cells << QString::number(v->mean, 'f', 2) << record::SdText(v->sd);
        rows.push_back(std::move(row));
    }
    canvas.Table(columns, rows);
}

void Plane(ReportCanvas& canvas, const ShiftReportInput& input) {
    constexpr double kSide = 150;
    canvas.Need(kSide + 30); // the heading and its words stay with the plane
    canvas.Heading(QStringLiteral("2D VIEW"));
    canvas.Paragraph(QStringLiteral("The tolerance circles of the taught rows and every data "
                                    "line's point in the colour of its row; lines without a "
                                    "colour as black crosses. Both axes on one scale."),
                     8);
    PaintColourPlane(canvas, kSide, *input.columns, input.teach, input.rowColours);
}

void SignLine(ReportCanvas& canvas) {
    // Space for the whole block is asked for before anything is drawn. The rules and labels below
    // are placed at the canvas's current height, so a page break among them would tear the block
    // apart.
    canvas.Need(48);
    canvas.Heading(QStringLiteral("APPROVAL"));
    canvas.Paragraph(QStringLiteral("I have checked this report and the shift it describes."), 9);
    canvas.Skip(10);
    QPainter& p = canvas.painter();
    const QFont font = canvas.Font(8);
    const double h = canvas.LineHeight(font);
    struct Field {
        QString label;
        double x, width;
    };
    // The painter takes positions on the page, so the left margin is added by hand here.
    const double left = ReportCanvas::kMargin;
    // Three fields side by side with gaps of 8: Name covers 0 to 60, Date 68 to 108, and Signature
    // runs from 116 to the right edge of the text width. A change to one width means moving the
    // fields after it.
    for (const Field& f :
         {Field{QStringLiteral("Name"), left, 60}, Field{QStringLiteral("Date"), left + 68, 40},
          Field{QStringLiteral("Signature"), left + 116, ReportCanvas::kWidth - 116}}) {
        p.setPen(QPen(Qt::black, canvas.Unit(0.3)));
        p.drawLine(QPointF(canvas.Unit(f.x), canvas.Unit(canvas.y())),
                   QPointF(canvas.Unit(f.x + f.width), canvas.Unit(canvas.y())));
        canvas.Text(QRectF(f.x, canvas.y() + 0.5, f.width, h), f.label, font,
                    Qt::AlignLeft | Qt::AlignTop);
    }
    // Moves past the labels, which hang below the rules, so that later content would not land on
    // them.
    canvas.Skip(h + 2);
}

// The pages painted on device; the count of pages they took.
int Paint(QPdfWriter& writer, const ShiftReportInput& input, const ReportStatistics& statistics,
          int totalPages) {
    // The total is handed to the canvas alone. No section sees it, so the sections lay out the
    // same in the counting run, where it is 0, and in the final one.
    ReportCanvas canvas(
        writer, QStringLiteral("Shift report of %1").arg(QFileInfo(input.recordPath).fileName()),
        totalPages);
    Header(canvas, input);
    TaughtRows(canvas, input);
    ColourSummaries(canvas, input);
    const std::uint16_t mode = input.teach.word(config::Word::CalculationMode);
    PaintQualityTables(canvas, statistics, mode, input.rowColours, BaselineText(input));
    Plane(canvas, input);
    PaintCharts(canvas, statistics, mode);
    SignLine(canvas);
    // The number of the page the last section ended on is also the count, which is why this is
    // read after SignLine.
    return canvas.page();
}

// pages must not be null: it receives the count in both runs.
QByteArray PaintToPdf(const ShiftReportInput& input, const ReportStatistics& statistics,
                      int totalPages, int* pages) {
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore outlive both the buffer and the
    // writer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer has a block of its own, so it is finished and gone before the bytes are
        // handed back.
        QPdfWriter writer(&buffer);
        // Page size, margins and resolution are fixed before Paint starts a painter on the writer.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        // No margins from the writer, since the canvas keeps its own; both together would shift
        // and narrow the text.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 300 dots per inch an A4 page is about 2480 by 3508 dots.
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Shift report of %1").arg(input.recordPath));
        writer.setCreator(QStringLiteral("KALVORO3-Scope"));
        *pages = Paint(writer, input, statistics, totalPages);
    }
    return bytes;
}

} // namespace

// columns and summary are read through plain pointers, so both must be set and stay alive for the
// call. baseline must not be negative, as it is converted to an unsigned count.
ShiftReport MakeShiftReport(const ShiftReportInput& input) {
    // The foot lines name the total: a first run counts the pages.
    const ReportStatistics statistics = GatherStatistics(
        *input.columns, input.teach, std::size_t(input.baseline), input.baselineSpan);
    int pages = 0;
    // Only the page count of this run is used; its PDF is dropped.
    PaintToPdf(input, statistics, 0, &pages);
    ShiftReport report;
    // The same input and statistics give the same pages again, now with the total known: if the
    // first run took 5, the foot lines are given 5.
    report.pdf = PaintToPdf(input, statistics, pages, &report.pages);
    return report;
}

bool WriteShiftReport(const QString& path, const ShiftReport& report, QString* reason) {
    // A report is a file of its own: a folder, a device or a pipe in its
    // place is refused, never replaced.
    const files::WriteOutcome outcome =
        files::WriteWholeFile(path, report.pdf, files::NonRegular::Refuse);
    // reason may be null, and it is left untouched when the write succeeds.
    if (!outcome.written && reason)
        *reason = outcome.reason;
    return outcome.written;
}

// Both texts go into one arg call, which fills the places at once. With two calls in a row, a path
// that contains "%2" would have the reason put inside it.
QString ReportNotWrittenText(const QString& path, const QString& reason) {
    return QStringLiteral("The report could not be written to %1.\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace quality

// Reading a record file back: the recorder's own lines with lines of other
// kinds among them, the counts, the statistics per COLOR, the columns, the
// 8-bit PANEL ID, lines across the reader's chunks, and a file that is only
// read.
#include "record/record_review.h"
#include "support/review_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using record::ReadRecordLines;
using record::RecordReview;

namespace {

// Takes raw bytes through the same two steps for each test: ReadRecordLines collects the lines,
// then Summarise works out the statistics that the tests look up in review.summary. QBuffer needs
// a non-const array and keeps a pointer to it, so the copy is declared before the buffer and
// outlives it.
RecordReview ReadBytes(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    RecordReview review = ReadRecordLines(buffer);
    record::Summarise(review);
    return review;
}

// Searches the summary by COLOR value, not by position, and gives nullptr when no line had that
// COLOR. The pointer goes into the review's own vector, so the review must stay alive and
// unchanged while it is used; do not pass a temporary.
const record::ColourSummary* Colour(const RecordReview& review, int colour) {
    for (const auto& c : review.summary.colours)
        if (c.color == colour)
            return &c;
    return nullptr;
}

TEST(RecordReview, FixtureCountsEveryKindOfLine) {
    const RecordReview review = ReadBytes(testsupport::ReviewFixtureBytes());
    const record::RecordSummary& s = review.summary;
    EXPECT_EQ(s.lines, testsupport::kReviewFixtureLines);
    EXPECT_EQ(s.dataLines, 7);
    EXPECT_EQ(s.skippedLines, 5);
    EXPECT_EQ(s.firstSkipped, testsupport::kReviewSkippedLines);
    EXPECT_EQ(s.headerBlocks, 2);
    EXPECT_TRUE(s.lastLineCut);
    // Only the second header has a PANEL ID, kept as the bytes written.
    ASSERT_EQ(s.panelIds.size(), 1u);
    // Compared byte for byte, without decoding. The hex escapes end at the space and at the R,
    // which are not hex digits; a letter from A to F straight after one would be swallowed by it.
    EXPECT_EQ(s.panelIds[0], QByteArray("LINE 3 \x96 F\xc4RBUNG"));
    EXPECT_EQ(review.columns.size(), 7u);
    EXPECT_EQ(review.columns.fileLine, (std::vector<std::uint32_t>{5, 6, 7, 9, 10, 16, 17}));
}

TEST(RecordReview, FixtureStatisticsPerColour) {
    const RecordReview review = ReadBytes(testsupport::ReviewFixtureBytes());
    // NaN stands for "no value expected" in the table. It never equals itself, so it has to be
    // tested with std::isnan and not compared.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    struct Expected {
        int colour;
        std::int64_t count;
        // mean, min, max, sd of X, Y, INT (sd of the sample, n - 1; NaN:
        // undefined for a single line)
        std::array<double, 4> x, y, intensity;
    };
    // The deviations can be checked by hand. For COLOR 2, X is 1000, 1010, 1020 and 1030 with mean
    // 1015; the squares 225 + 25 + 25 + 225 make 500, divided by n - 1 = 3. For COLOR 255, X is
    // 100 and 300, so 10000 + 10000 is divided by 1.
    const Expected table[] = {
        {2,
         4,
         {1015, 1000, 1030, std::sqrt(500.0 / 3)},
         {2020, 2000, 2040, std::sqrt(1000.0 / 3)},
         {515, 500, 530, std::sqrt(500.0 / 3)}},
        {7, 1, {3000, 3000, 3000, kNone}, {1500, 1500, 1500, kNone}, {1200, 1200, 1200, kNone}},
        {255,
         2,
         {200, 100, 300, std::sqrt(20000.0)},
         {450, 400, 500, std::sqrt(5000.0)},
         {60, 50, 70, std::sqrt(200.0)}},
    };
    // With equal sizes and each distinct table colour found below, the summary can hold no further
    // colour.
    ASSERT_EQ(review.summary.colours.size(), std::size(table));
    for (const Expected& e : table) {
        SCOPED_TRACE(e.colour);
        const record::ColourSummary* c = Colour(review, e.colour);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->count, e.count);
        // The share is of all data lines, here 4/7, 1/7 and 2/7. The divisor is the fixture's data
        // line count and must follow it if the fixture changes.
        EXPECT_DOUBLE_EQ(c->share, double(e.count) / 7.0);
        const std::pair<const record::ValueStats*, const std::array<double, 4>*> values[] = {
            {&c->x, &e.x}, {&c->y, &e.y}, {&c->intensity, &e.intensity}};
        for (const auto& [got, want] : values) {
            EXPECT_DOUBLE_EQ(got->mean, (*want)[0]);
            EXPECT_EQ(got->min, (*want)[1]);
            EXPECT_EQ(got->max, (*want)[2]);
            // Checks presence first: a single line must leave sd empty rather than give 0 or NaN.
            // The value is compared only where there is one.
            ASSERT_EQ(got->sd.has_value(), !std::isnan((*want)[3]));
            if (got->sd) {
                EXPECT_NEAR(*got->sd, (*want)[3], 1e-9);
            }
        }
    }
    EXPECT_EQ(record::DateText(*review.summary.firstTime), QStringLiteral("07-14-2021"));
    EXPECT_EQ(record::TimeText(*review.summary.firstTime), QStringLiteral("14:02:31"));
    EXPECT_EQ(record::TimeText(*review.summary.lastTime), QStringLiteral("14:02:51"));
}

TEST(RecordReview, ColumnsHoldEveryValueOfTheLine) {
    const RecordReview review = ReadBytes(testsupport::ReviewFixtureBytes());
    const record::RecordColumns& c = review.columns;
    // The same index works for the fixture array and the columns because skipped lines take no row
    // in the columns. This row is chosen for its negative deltaC and its missing colour.
    const testsupport::ReviewFixtureLine& l = testsupport::kReviewFirstRun[3];
    EXPECT_EQ(record::TimeText(c.time[3]), QStringLiteral("14:02:33"));
    EXPECT_EQ(c.red[3], l.red);
    EXPECT_EQ(c.green[3], l.green);
    EXPECT_EQ(c.blue[3], l.blue);
    EXPECT_EQ(c.x[3], l.x);
    EXPECT_EQ(c.y[3], l.y);
    EXPECT_EQ(c.intensity[3], l.intensity);
    EXPECT_EQ(c.deltaC[3], -1);
    EXPECT_EQ(c.color[3], record::kNoColour);
    EXPECT_EQ(c.group[3], 255);
    EXPECT_EQ(c.trigger[3], 0);
    EXPECT_EQ(c.temp[3], l.temp);
}

// One line each: read as data or skipped.
TEST(RecordReview, SingleLines) {
    struct Case {
        const char* line;
        bool data;
    };
    // A data line has exactly 13 tab-separated fields. The accepted lines sit on the limits: 65535
    // in the third field, -32768 and 32767 in the ninth, and a leap day. Most refused ones break a
    // single rule: 65536 or -1 in the third field, -32769 in the ninth, February 29 in 2023, hour
    // 24, a trailing tab that opens a 14th field, a missing last field, or a space in place of the
    // first tab.
    const Case cases[] = {
        {"12-31-2024\t23:59:59\t65535\t0\t1\t2\t3\t4\t-32768\t30\t1\t0\t99\r\n", true},
        {"02-29-2024\t00:00:00\t1\t2\t3\t4\t5\t6\t32767\t0\t0\t0\t0\r\n", true},
        {"02-29-2023\t00:00:00\t1\t2\t3\t4\t5\t6\t7\t0\t0\t0\t0\r\n", false},
        {"12-31-2024\t23:59:59\t65536\t0\t1\t2\t3\t4\t-1\t30\t1\t0\t99\r\n", false},
        {"12-31-2024\t23:59:59\t1\t0\t1\t2\t3\t4\t-32769\t30\t1\t0\t99\r\n", false},
        {"12-31-2024\t23:59:59\t-1\t0\t1\t2\t3\t4\t-1\t30\t1\t0\t99\r\n", false},
        {"12-31-2024\t24:00:00\t1\t0\t1\t2\t3\t4\t-1\t30\t1\t0\t99\r\n", false},
        {"12-31-2024\t23:59:59\t1\t0\t1\t2\t3\t4\t-1\t30\t1\t0\t99\t\r\n", false},
        {"12-31-2024\t23:59:59\t1\t0\t1\t2\t3\t4\t-1\t30\t1\t0\r\n", false},
        {"12-31-2024 23:59:59\t1\t0\t1\t2\t3\t4\t-1\t30\t1\t0\t99\r\n", false},
        {"RECORD RESULTS\r\n", false},
        {"\x96\xc4\xff\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RecordReview review = ReadBytes(QByteArray(c.line));
        // The closing line break must not count as a second, empty line.
        EXPECT_EQ(review.summary.lines, 1);
        EXPECT_EQ(review.summary.dataLines, c.data ? 1 : 0);
        EXPECT_EQ(review.summary.skippedLines, c.data ? 0 : 1);
    }
}

// Lines that cross the reader's chunks, and a line too long to be data.
TEST(RecordReview, ManyLinesAcrossChunks) {
    QByteArray bytes = record::HeaderBlock(QStringLiteral("P"));
    measure::MeasurementFrame frame;
    const int lines = 120000; // about 7 MB: more than one chunk
    for (int i = 0; i < lines; ++i) {
        // The values repeat with the line number, so a line lost or joined at a chunk border
        // shifts what follows. The last line, 119999, must then still hold 3999.
        frame.x = static_cast<std::uint16_t>(i % 4000);
        frame.color = static_cast<std::uint16_t>(i % 3);
        bytes += record::DataLine(frame, testsupport::FixtureTime(i % 60));
        if (i == 70000)
            bytes += QByteArray(10000, 'x') + "\r\n";
    }
    const RecordReview review = ReadBytes(bytes);
    EXPECT_EQ(review.summary.dataLines, lines);
    EXPECT_EQ(review.summary.skippedLines, 1);
    // Five header lines (with PANEL ID), data line i on line 6 + i, the long
    // line after data line 70000.
    EXPECT_EQ(review.summary.firstSkipped, (std::vector<std::int64_t>{6 + 70000 + 1}));
    // Header lines count here but are neither data nor skipped: 5 + 120000 + 1 = 120006.
    EXPECT_EQ(review.summary.lines, 5 + lines + 1);
    EXPECT_EQ(review.columns.x[119999], 119999 % 4000);
    ASSERT_EQ(review.summary.colours.size(), 3u);
    EXPECT_EQ(review.summary.colours[0].count, lines / 3);
}

// The scan that holds no lines: the same counts and statistics as the read
// into columns, and every data line handed over in file order.
TEST(RecordReview, ScanGivesWhatTheReadGives) {
    // The empty input checks that both ways also agree when there is no data line, and so no
    // colour and no first or last time.
    for (const QByteArray& bytes : {testsupport::ReviewFixtureBytes(), QByteArray()}) {
        const RecordReview review = ReadBytes(bytes);
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        std::vector<record::RecordLine> lines;
        const record::RecordSummary s = record::ScanRecordLines(
            buffer, [&](const record::RecordLine& line) { lines.push_back(line); });
        EXPECT_EQ(s.lines, review.summary.lines);
        EXPECT_EQ(s.dataLines, review.summary.dataLines);
        EXPECT_EQ(s.skippedLines, review.summary.skippedLines);
        EXPECT_EQ(s.firstSkipped, review.summary.firstSkipped);
        EXPECT_EQ(s.headerBlocks, review.summary.headerBlocks);
        EXPECT_EQ(s.panelIds, review.summary.panelIds);
        EXPECT_EQ(s.lastLineCut, review.summary.lastLineCut);
        EXPECT_EQ(s.firstTime, review.summary.firstTime);
        EXPECT_EQ(s.lastTime, review.summary.lastTime);
        ASSERT_EQ(s.colours.size(), review.summary.colours.size());
        for (std::size_t i = 0; i < s.colours.size(); ++i) {
            const auto &a = s.colours[i], &b = review.summary.colours[i];
            EXPECT_EQ(a.color, b.color);
            EXPECT_EQ(a.count, b.count);
            EXPECT_DOUBLE_EQ(a.share, b.share);
            // Pointers to members let one loop compare the same three statistics on both sides.
            for (auto field : {&record::ColourSummary::x, &record::ColourSummary::y,
                               &record::ColourSummary::intensity}) {
                EXPECT_DOUBLE_EQ((a.*field).mean, (b.*field).mean);
                ASSERT_EQ((a.*field).sd.has_value(), (b.*field).sd.has_value());
                if ((a.*field).sd) {
                    EXPECT_DOUBLE_EQ(*(a.*field).sd, *(b.*field).sd);
                }
                EXPECT_EQ((a.*field).min, (b.*field).min);
                EXPECT_EQ((a.*field).max, (b.*field).max);
            }
        }
        const record::RecordColumns& c = review.columns;
        // Must hold before the loop below, which uses one index for both the collected lines and
        // the columns.
        ASSERT_EQ(lines.size(), c.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].time, c.time[i]);
            EXPECT_EQ(lines[i].fileLine, c.fileLine[i]);
            for (int word = 0; word < record::kRecordedColumns; ++word)
                EXPECT_EQ(lines[i].values[static_cast<std::size_t>(word)], c.Value(word, i));
        }
    }
}

TEST(RecordReview, FileIsOnlyRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RecordFile.dat"));
    // An empty PANEL ID is passed for the header; the header lines must not show up as skipped
    // below.
    ASSERT_TRUE(record::StartRecordFile(path, QString()).written);
    for (const auto& l : testsupport::kReviewFirstRun)
        ASSERT_TRUE(record::WriteDataLine(path, testsupport::FrameOf(l)).written);
    // With write permission gone, a loader that tried to open the file for writing would normally
    // fail here instead of going unnoticed.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    // The lambda closes the file on return, so no handle of the test is open while the loader
    // runs.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QString error;
    const auto review = record::LoadRecordFile(path, &error);
    ASSERT_TRUE(review.has_value()) << error.toStdString();
    EXPECT_EQ(review->path, path);
    EXPECT_EQ(review->summary.dataLines, 5);
    EXPECT_EQ(review->summary.skippedLines, 0);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Compares the whole content, so a change that keeps the length is found too.
    EXPECT_EQ(after.readAll(), before);
}

TEST(RecordReview, MissingFileGivesTheReason) {
    QString error;
    // The error text starts empty, so any text in it afterwards was set by this call.
    EXPECT_FALSE(record::LoadRecordFile(QStringLiteral("/nonexistent/RecordFile.dat"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

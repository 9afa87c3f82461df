/*
 * Reads record files into line counts, per-colour statistics and, for a full load, columns.
 * ReadLines cuts the device into lines, LineSorter tells header, data and skipped lines apart, and
 * each line that ParseDataLine accepts goes to a sink. ReadRecordLines uses a sink that fills the
 * columns, and LoadRecordFile then has Summarise work out the colours from them; ScanRecordLines
 * adds up the colours while it reads and passes each line on without keeping it. The sorter
 * carries state from line to line, so it must see the lines in file order.
 */
#include "record/record_review.h"

#include "files/regular_file.h"

#include "record/record_file.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace record {

namespace {

// 4 MiB. Progress is reported and a cancel noticed once per chunk, so a larger chunk makes both
// slower to respond.
constexpr qint64 kChunkBytes = qint64{1} << 22;
// Longer lines are no data lines; their bytes are passed over unread.
constexpr qsizetype kLongestLine = 4096;

// These are arrays and not pointers, so that sizeof less one gives the length of the text without
// its closing zero.
constexpr char kRecordPrefix[] = "RECORD RESULTS OF:";
constexpr char kPanelIdPrefix[] = "PANEL ID: ";

bool StartsWith(const char* begin, const char* end, const char* prefix, std::size_t length) {
    return static_cast<std::size_t>(end - begin) >= length &&
           std::memcmp(begin, prefix, length) == 0;
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}
// Both characters must already be known to be digits; ParseDataLine checks them first.
int Two(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // January and February count as the last months of the year before, which puts the leap day at
    // the very end of a year and keeps it out of the month formula.
    year -= month <= 2;
    // Division rounds toward zero, so negative years are shifted first. January of year 0000
    // becomes year -1, which gives era -1 and yoe 399 instead of era 0 and a negative yoe.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves the zero to 1970. For 1970-01-01 the year is
    // 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 gives 0.
    return std::int64_t{era} * 146097 + doe - 719468;
}

// The month must be 1 to 12, as it indexes the table. Of the century years only those divisible by
// 400 are leap years: 2000 has 29 days in February, 1900 has 28.
int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// "MM-DD-YYYY\tHH:MM:SS\t" and the recorded columns' decimal values
// separated by TABs, the signed one (delta C) signed 16-bit, the others
// unsigned 16-bit; nothing else.
bool ParseDataLine(const char* p, const char* end, RecordLine& out) {
    // Date, time and their separators fill exactly 20 bytes, so after this check the fixed
    // positions 0 to 19 can be read.
    if (end - p < 20)
        return false;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!Digit(p[i]))
            return false;
    if (p[2] != '-' || p[5] != '-' || p[10] != '\t' || p[13] != ':' || p[16] != ':' ||
        p[19] != '\t')
        return false;
    const int month = Two(p), day = Two(p + 3), year = Two(p + 6) * 100 + Two(p + 8);
    const int hour = Two(p + 11), minute = Two(p + 14), second = Two(p + 17);
    // The month is tested before DaysInMonth is called, and the order of the conditions keeps a
    // month of 0 or 13 out of its table.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    // The clock time is counted as it is written, with no time zone applied. DateText and TimeText
    // reverse it the same way, so they show the file's own date and time.
    out.time = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    p += 20;
    for (int field = 0; field < kRecordedColumns; ++field) {
        const bool isSigned = sensor::kFrameColumns[static_cast<std::size_t>(field)].isSigned;
        bool negative = false;
        // Only a signed column accepts a minus sign. In any other column it leaves no digit at the
        // start of the field, and the line is refused.
        if (isSigned && p < end && *p == '-') {
            negative = true;
            ++p;
        }
        const char* digits = p;
        std::int32_t value = 0;
        // Six digits at most keep the value far below the limit of 32 bits. A seventh digit stays
        // unread and fails the TAB or the line end expected next, so even 0065535 is refused.
        while (p < end && Digit(*p) && p - digits < 6)
            value = value * 10 + (*p++ - '0');
        if (p == digits)
            return false;
        if (negative)
            value = -value;
        // The range check makes the later casts to 16 bits lossless: 65535 passes and 65536
        // refuses the line, as does -32769 in the signed column.
        if (isSigned ? (value < -32768 || value > 32767) : value > 65535)
            return false;
        out.values[static_cast<std::size_t>(field)] = value;
        if (field + 1 < kRecordedColumns) {
            if (p >= end || *p != '\t')
                return false;
            ++p;
        }
    }
    // Anything after the last value, even a closing TAB, refuses the line. By then out is already
    // filled, so it counts only if the result is true.
    return p == end;
}

// Takes the lines one by one and tells header, data and skipped lines apart;
// each data line goes to the sink.
template <typename Sink> class LineSorter {
public:
    LineSorter(RecordSummary& summary, Sink& sink) : summary_(summary), sink_(sink) {}

    // One line without its line end (CR LF or LF); complete is false for the
    // last bytes of a file that ends without a line end.
    void Take(const char* begin, const char* end, bool complete) {
        RecordSummary& s = summary_;
        // The line is counted before it is judged, so s.lines is its own number, starting from 1,
        // in all that follows.
        ++s.lines;
        if (end > begin && end[-1] == '\r')
            --end;
        // A last line without a line end is skipped even if it would parse, because a value cut
        // from 1234 to 123 looks just as valid.
        if (!complete) {
            s.lastLineCut = true;
            SkipPendingBlanks();
            Skip(s.lines);
            return;
        }
        if (begin == end) {
            // The empty line of a header block, or the lone LF that opens
            // one (known only when the next line starts it).
            if (headerStep_ == Step::AfterRecord || headerStep_ == Step::AfterPanelId)
                headerStep_ = Step::AfterBlank;
            else
                ++pendingBlanks_;
            return;
        }
        if (StartsWith(begin, end, kRecordPrefix, sizeof kRecordPrefix - 1)) {
            if (pendingBlanks_ > 0)
                --pendingBlanks_;
            SkipPendingBlanks();
            ++s.headerBlocks;
            headerStep_ = Step::AfterRecord;
            return;
        }
        SkipPendingBlanks();
        // The step is taken and cleared at once, so a panel ID counts only directly after the
        // RECORD RESULTS line. Anywhere else it fails as a data line and is skipped.
        const Step step = headerStep_;
        headerStep_ = Step::None;
        if (step == Step::AfterRecord &&
            StartsWith(begin, end, kPanelIdPrefix, sizeof kPanelIdPrefix - 1)) {
            const char* id = begin + sizeof kPanelIdPrefix - 1;
            s.panelIds.emplace_back(id, static_cast<qsizetype>(end - id));
            headerStep_ = Step::AfterPanelId;
            return;
        }
        // The column line is passed over wherever it stands, without asking for the step before
        // it.
        if (std::string_view(begin, static_cast<std::size_t>(end - begin)) == kColumnLine)
            return;
        RecordLine line;
        if (!ParseDataLine(begin, end, line)) {
            Skip(s.lines);
            return;
        }
        ++s.dataLines;
        // Header and skipped lines are included in this number, so it gives the line's place in
        // the file and not among the data lines.
        line.fileLine = static_cast<std::uint32_t>(s.lines);
        sink_(line);
    }

    // A line too long to be data (its bytes were passed over).
    void TakeForeign() {
        ++summary_.lines;
        SkipPendingBlanks();
        headerStep_ = Step::None;
        Skip(summary_.lines);
    }

    void Finish() { SkipPendingBlanks(); }

private:
    // AfterBlank marks that the block has had its empty line, so a second one is no longer taken
    // as part of the header.
    enum class Step { None, AfterRecord, AfterPanelId, AfterBlank };

    void Skip(std::int64_t lineNumber) {
        RecordSummary& s = summary_;
        // All skipped lines are counted, but only the first kSkippedLinesListed numbers are kept,
        // so a large foreign file does not fill the list.
        ++s.skippedLines;
        if (s.firstSkipped.size() < kSkippedLinesListed)
            s.firstSkipped.push_back(lineNumber);
    }
    // Empty lines that opened no header block: the lines just before this one.
    void SkipPendingBlanks() {
        const std::int64_t current = summary_.lines;
        for (std::int64_t n = pendingBlanks_; n > 0; --n)
            Skip(current - n);
        pendingBlanks_ = 0;
    }
    RecordSummary& summary_;
    Sink& sink_;
    Step headerStep_ = Step::None;
    std::int64_t pendingBlanks_ = 0;
};

// Appends each data line to the review's columns.
struct ColumnSink {
    RecordColumns& c;
    void operator()(const RecordLine& line) {
        // Each line adds one entry to every column, so one index means the same line in all of
        // them. The positions in v follow the recorded column order, with the signed delta C at 6;
        // a change of that order must be made here too.
        c.time.push_back(line.time);
        c.fileLine.push_back(line.fileLine);
        const auto& v = line.values;
        c.red.push_back(static_cast<std::uint16_t>(v[0]));
        c.green.push_back(static_cast<std::uint16_t>(v[1]));
        c.blue.push_back(static_cast<std::uint16_t>(v[2]));
        c.x.push_back(static_cast<std::uint16_t>(v[3]));
        c.y.push_back(static_cast<std::uint16_t>(v[4]));
        c.intensity.push_back(static_cast<std::uint16_t>(v[5]));
        c.deltaC.push_back(static_cast<std::int16_t>(v[6]));
        c.color.push_back(static_cast<std::uint16_t>(v[7]));
        c.group.push_back(static_cast<std::uint16_t>(v[8]));
        c.trigger.push_back(static_cast<std::uint16_t>(v[9]));
        c.temp.push_back(static_cast<std::uint16_t>(v[10]));
    }
};

// Reads the device's lines in chunks into the sorter; a cancelled read ends
// after the chunk it was in.
template <typename Sorter>
void ReadLines(QIODevice& device, Sorter& sorter, const ReadProgress* progress = nullptr) {
    const qint64 total = device.size();
    qint64 done = 0;
    // At most kLongestLine bytes are carried over from one chunk to the next, so a whole chunk
    // always fits behind them.
    QByteArray buffer(kChunkBytes + kLongestLine, Qt::Uninitialized);
    qsizetype held = 0;       // bytes of an unfinished line at the start of buffer
    bool passingOver = false; // inside a line too long to be data
    for (;;) {
        // A cancelled read leaves through the same end as a finished one, so the caller has to
        // test the flag again to tell a partial result from a whole one.
        if (progress && progress->cancelled && progress->cancelled->load())
            break;
        const qint64 got = device.read(buffer.data() + held, kChunkBytes);
        // A read error stops the loop just like the end of the file. The functions that open a
        // file therefore ask file.error() afterwards.
        if (got <= 0)
            break;
        done += got;
        if (progress && progress->advanced)
            progress->advanced(done, total);
        const char* begin = buffer.constData();
        const char* end = begin + held + got;
        const char* line = begin;
        // The search starts behind the bytes carried over, which were already searched without
        // finding an LF.
        for (const char* p = begin + held; p < end;) {
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            if (lf == nullptr)
                break;
            // This LF ends the overlong line whose earlier bytes were dropped. It is counted once
            // here, so the numbers of the lines after it stay right.
            if (passingOver) {
                sorter.TakeForeign();
                passingOver = false;
            } else {
                sorter.Take(line, lf, true);
            }
            line = lf + 1;
            p = line;
        }
        held = static_cast<qsizetype>(end - line);
        // A rest of 4096 bytes is still kept, while one of 4097 is dropped and its line passed
        // over up to the next LF.
        if (held > kLongestLine) {
            passingOver = true;
            held = 0;
        } else {
            std::memmove(buffer.data(), line, std::size_t(held));
        }
    }
    // The bytes after the last LF form a cut line. If an overlong line was being passed over, held
    // may be 0, but the line still has to be counted.
    if (held > 0 || passingOver)
        sorter.Take(buffer.constData(), buffer.constData() + held, false);
    sorter.Finish();
}

} // namespace

void RecordColumns::Reserve(std::size_t lines) {
    time.reserve(lines);
    fileLine.reserve(lines);
    for (auto* column : {&red, &green, &blue, &x, &y, &intensity, &color, &group, &trigger, &temp})
        column->reserve(lines);
    deltaC.reserve(lines);
}

// Of the summary only the line counts, header blocks and panel IDs are filled here; colours and
// times need Summarise afterwards.
RecordReview ReadRecordLines(QIODevice& device, const ReadProgress* progress) {
    RecordReview review;
    // A data line takes about 60 bytes.
    if (const qint64 size = device.size(); size > 0)
        review.columns.Reserve(static_cast<std::size_t>(size / 56 + 16));
    ColumnSink sink{review.columns};
    LineSorter<ColumnSink> sorter(review.summary, sink);
    ReadLines(device, sorter, progress);
    return review;
}

RecordSummary ScanRecordLines(QIODevice& device, const RecordLineSink& take) {
    RecordSummary summary;
    ColourSummaries colours;
    const auto sink = [&](const RecordLine& line) {
        colours.Add(line);
        take(line);
    };
    using Sink = decltype(sink);
    LineSorter<const Sink> sorter(summary, sink);
    ReadLines(device, sorter);
    colours.Fill(summary);
    return summary;
}

namespace {
// Opens a record file for reading; false with the reason in *error. A FIFO
// or a device (/dev/zero) would be read forever and hang the reader: only a
// regular file ends.
bool OpenRecordFile(QFile& file, QString* error) {
    QString why = files::WhyNotReadable(file.fileName());
    if (why.isEmpty() && !file.open(QIODevice::ReadOnly))
        why = file.errorString();
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}
} // namespace

std::optional<RecordSummary> ScanRecordFile(const QString& path, const RecordLineSink& take,
                                            QString* error) {
    QFile file(path);
    if (!OpenRecordFile(file, error))
        return std::nullopt;
    RecordSummary summary = ScanRecordLines(file, take);
    // By now the lines read before the error have gone to take, so a caller that gets no summary
    // must discard what it collected.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return summary;
}

void ColourAccumulator::Add(std::uint16_t x, std::uint16_t y, std::uint16_t intensity) {
    ++count;
    const std::uint16_t v[3] = {x, y, intensity};
    for (int i = 0; i < 3; ++i) {
        sum[i] += v[i];
        squares[i] += double(v[i]) * double(v[i]);
        min[i] = std::min(min[i], v[i]);
        max[i] = std::max(max[i], v[i]);
    }
}

// At least one value must have been added, since the count is a divisor; Fill leaves out colours
// without lines.
ValueStats ColourAccumulator::Stats(int i) const {
    ValueStats s;
    const double n = double(count);
    s.mean = double(sum[i]) / n;
    s.min = min[i];
    s.max = max[i];
    if (count > 1) {
        // Sample standard deviation from the running sums. For 2, 4 and 6 the squares add up to 56
        // and the sum is 12 with mean 4, so spread is 8, and 8 / 2 gives an sd of 2. Rounding can
        // push the spread of nearly equal values just below zero, where the root would be NaN,
        // hence the lower bound of 0.
        const double spread = squares[i] - double(sum[i]) * s.mean;
        s.sd = std::sqrt(std::max(0.0, spread / (n - 1)));
    }
    return s;
}

void ColourSummaries::Add(std::int64_t time, std::uint16_t colour, std::uint16_t x, std::uint16_t y,
                          std::uint16_t intensity) {
    // Colours below 256 are reached by index; larger ones, which the 16-bit column also allows,
    // get an entry in high_ when first seen.
    ColourAccumulator& a = colour < 256 ? low_[colour] : high_[colour];
    a.Add(x, y, intensity);
    ++lines_;
    // The first line sets both times, as there is nothing yet to compare with. After that the
    // least and the largest are kept, so lines need not be in order of time.
    if (lines_ == 1) {
        firstTime_ = lastTime_ = time;
    } else {
        firstTime_ = std::min(firstTime_, time);
        lastTime_ = std::max(lastTime_, time);
    }
}

void ColourSummaries::Add(const RecordLine& line) {
    const auto& v = line.values;
    // Positions 7, 3, 4 and 5 are colour, X, Y and intensity, as in ColumnSink.
    Add(line.time, static_cast<std::uint16_t>(v[7]), static_cast<std::uint16_t>(v[3]),
        static_cast<std::uint16_t>(v[4]), static_cast<std::uint16_t>(v[5]));
}

// Replaces the colours and times of the summary and leaves its line counts alone. The share is
// taken of all data lines: 30 of 120 give 0.25. Without data lines both times stay unset.
void ColourSummaries::Fill(RecordSummary& s) const {
    s.colours.clear();
    const auto add = [&](std::uint16_t colour, const ColourAccumulator& a) {
        if (a.count == 0)
            return;
        s.colours.push_back({colour, a.count, double(a.count) / double(lines_), a.Stats(0),
                             a.Stats(1), a.Stats(2)});
    };
    for (std::size_t colour = 0; colour < low_.size(); ++colour)
        add(static_cast<std::uint16_t>(colour), low_[colour]);
    for (const auto& [colour, a] : high_)
        add(colour, a);
    s.firstTime.reset();
    s.lastTime.reset();
    if (lines_ > 0) {
        s.firstTime = firstTime_;
        s.lastTime = lastTime_;
    }
}

void Summarise(RecordReview& review) {
    const RecordColumns& c = review.columns;
    ColourSummaries colours;
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i)
        colours.Add(c.time[i], c.color[i], c.x[i], c.y[i], c.intensity[i]);
    colours.Fill(review.summary);
}

std::optional<RecordReview> LoadRecordFile(const QString& path, QString* error,
                                           const ReadProgress* progress) {
    QFile file(path);
    if (!OpenRecordFile(file, error))
        return std::nullopt;
    RecordReview review = ReadRecordLines(file, progress);
    // The flag is tested again because ReadLines does not report a cancel. A cancel set after the
    // last chunk also discards the review, though it was read to the end.
    if (progress && progress->cancelled && progress->cancelled->load()) {
        if (error)
            *error = QLatin1String(kReadCancelled);
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    review.path = path;
    Summarise(review);
    return review;
}

QString UnreadableFileText(const QString& path, const QString& reason) {
    // Both texts go in with one arg call, so a %2 inside the path is not taken for the place of
    // the reason.
    return QStringLiteral("THE RECORD FILE CAN NOT BE READ! \n%1 \n%2").arg(path, reason);
}

QString DateText(std::int64_t time) {
    // Civil date from days since 1970 (the inverse of DaysFromCivil).
    std::int64_t z = (time >= 0 ? time : time - 86399) / 86400 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 0 is March and 10 is January. January and February belong to
    // the next calendar year, which the last term of year adds.
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2);
    return QStringLiteral("%1-%2-%3")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

QString TimeText(std::int64_t time) {
    // The remainder of a negative time is negative, so a day is added and the remainder taken
    // again: -1 becomes 86399, shown as 23:59:59.
    const std::int64_t s = ((time % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace record

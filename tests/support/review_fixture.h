// A record file as they are found: written by the recorder's own writer (a
// header block without PANEL ID, data lines, a second recording appended with
// a PANEL ID of 8-bit characters) and lines no recorder wrote (a foreign
// line, a short line, an impossible date, a last line cut short). The tests
// of the reader, of kalvoro3ctl review and of the review panel share it.
#pragma once

#include "config/windows1252.h"
#include "measure/measurement_frame.h"
#include "record/record_file.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace testsupport {

struct ReviewFixtureLine {
    int second; // of 07-14-2021 14:02:00
    std::uint16_t red, green, blue, x, y, intensity;
    std::int16_t deltaC;
    std::uint16_t color, group, temp;
};

// The second recording's PANEL ID: an en dash and an umlaut, one byte each.
inline const QString kReviewFixturePanelId = QStringLiteral("LINE 3 \u2013 F\u00c4RBUNG");

// Data lines of the first recording, then of the second.
inline const std::vector<ReviewFixtureLine> kReviewFirstRun = {
    {31, 812, 1290, 655, 1000, 2000, 500, 12, 2, 1, 31},
    {31, 820, 1300, 660, 1010, 2010, 510, 15, 2, 1, 31},
    {32, 830, 1310, 670, 1020, 2040, 520, 9, 2, 1, 32},
    {33, 100, 200, 300, 100, 400, 50, -1, 255, 255, 32},
    {34, 110, 210, 310, 300, 500, 70, -1, 255, 255, 32},
};
inline const std::vector<ReviewFixtureLine> kReviewSecondRun = {
    {50, 840, 1320, 680, 1030, 2030, 530, 20, 2, 1, 33},
    {51, 2000, 1000, 500, 3000, 1500, 1200, 3, 7, 2, 33},
};

inline measure::MeasurementFrame FrameOf(const ReviewFixtureLine& l) {
    measure::MeasurementFrame f;
    f.red = l.red;
    f.green = l.green;
    f.blue = l.blue;
    f.x = l.x;
    f.y = l.y;
    f.intensity = l.intensity;
    f.deltaC = l.deltaC;
    f.color = l.color;
    f.group = l.group;
    f.temp = l.temp;
    return f;
}

inline QDateTime FixtureTime(int second) {
    return QDateTime(QDate(2021, 7, 14), QTime(14, 2, 0).addSecs(second));
}

// Lines 1-4: header block without PANEL ID; 5-7 data; 8 a foreign line; 9-10
// data with COLOR 255; 11-15 the second header block with PANEL ID; 16-17
// data; 18 a short line; 19 an impossible date (February 30); 20 an empty
// line outside a header block; 21 a line cut short, without its line end.
inline constexpr std::int64_t kReviewFixtureLines = 21;
inline const std::vector<std::int64_t> kReviewSkippedLines = {8, 18, 19, 20, 21};

inline QByteArray ReviewFixtureBytes() {
    const auto data = [](const ReviewFixtureLine& l) {
        return record::DataLine(FrameOf(l), FixtureTime(l.second));
    };
    QByteArray bytes = record::HeaderBlock(QString());
    for (std::size_t i = 0; i < 3; ++i)
        bytes += data(kReviewFirstRun[i]);
    bytes += "kalvoro3 was here, and so was another program\r\n";
    for (std::size_t i = 3; i < 5; ++i)
        bytes += data(kReviewFirstRun[i]);
    bytes += record::HeaderBlock(kReviewFixturePanelId);
    for (const ReviewFixtureLine& l : kReviewSecondRun)
        bytes += data(l);
    bytes += "07-14-2021\t14:03:00\t1\t2\t3\r\n";
    bytes += "02-30-2021\t14:03:01\t1\t2\t3\t4\t5\t6\t-1\t255\t255\t0\t30\r\n";
    bytes += "\r\n";
    bytes += "07-14-2021\t14:03:05\t812\t12";
    return bytes;
}

} // namespace testsupport

// The shift report: one record file against a teach table as a PDF of A4
// pages to sign, made with Qt's own PDF writer (QtGui, no widgets), so that
// kalvoro3ctl makes it as the review panel does.
#pragma once

#include "config/parameter_model.h"
#include "config/teach_table_view.h"
#include "quality/column_statistics.h"
#include "record/record_review.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace quality {

// Where the teach table came from and the bytes its SHA-256 is taken of: a
// parameter file's own bytes, or for the sensor's set the bytes of the
// parameter file that set is saved as.
struct TeachSource {
    QString description; // "parameter file PATH", "the teach grid, sensor set N"
    QString hashedBytes; // what the bytes are, for the report
    QByteArray bytes;
};
TeachSource ParameterFileSource(const QString& path, QByteArray fileBytes);
TeachSource SensorSetSource(const config::ConfigurationModel& model, int set);
// The hexadecimal SHA-256 of the source's bytes.
QString Sha256Hex(const QByteArray& bytes);

// Who made the report, on which machine, and when.
struct ReportAuthor {
    QString user;
    QString host;
    QDateTime made;
};
// The user of this process (USER, or USERNAME on Windows), this machine's
// host name and now.
ReportAuthor CurrentAuthor();

struct ShiftReportInput {
    QString recordPath;
    const record::RecordColumns* columns = nullptr; // the file's data lines
    const record::RecordSummary* summary = nullptr;
    config::ConfigurationModel teach; // the teach table and its calculation mode
    TeachSource teachSource;
    std::array<std::uint32_t, config::kRowColourCount> rowColours = config::DefaultRowColours;
    int baseline = 100; // the first lines of each colour that set its control limits
    // Lines chosen by hand whose lines of a colour (two at least) set its
    // limits instead.
    std::optional<record::LineRange> baselineSpan;
    ReportAuthor author;
};

struct ShiftReport {
    QByteArray pdf;
    int pages = 0;
};

ShiftReport MakeShiftReport(const ShiftReportInput& input);

// Writes the report through the safe replace: an existing file stays as it
// was unless the whole report reached the disk. False with the system's
// words in reason.
bool WriteShiftReport(const QString& path, const ShiftReport& report, QString* reason);

// The message for a report that could not be written.
QString ReportNotWrittenText(const QString& path, const QString& reason);

} // namespace quality

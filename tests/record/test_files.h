// Whole-file reads and writes for the recorder's tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace recordtest {

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's content; false when it cannot be written.
inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The data lines after the header, each checked for its form: date, time,
// eleven whole numbers, CR LF; the last line complete.
inline QList<QByteArray> DataLines(const QByteArray& bytes, const QByteArray& header) {
    EXPECT_TRUE(bytes.startsWith(header)) << bytes.left(200).constData();
    QList<QByteArray> lines = bytes.mid(header.size()).split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the last line is not complete";
    lines.removeLast();
    static const QRegularExpression form(
        QStringLiteral("^\\d\\d-\\d\\d-\\d{4}\\t\\d\\d:\\d\\d:\\d\\d(\\t-?\\d+){11}\\r$"));
    for (const QByteArray& line : lines)
        EXPECT_TRUE(form.match(QString::fromLatin1(line)).hasMatch()) << line.constData();
    return lines;
}

} // namespace recordtest

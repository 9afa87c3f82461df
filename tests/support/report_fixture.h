// The shift report's tests: a teach table for the review fixture (rows 2 and
// 7 taught, as its lines' colours), and the report's pages read back with
// poppler's pdftotext and pdfinfo.
#pragma once

#include "config/parameter_model.h"
#include "support/review_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <cstdint>

namespace testsupport {

// Row 2 around the fixture's COLOR 2 lines, row 7 around its one COLOR 7
// line; X Y INT - 2D.
inline config::ConfigurationModel ReviewFixtureTeach() {
    config::ConfigurationModel model;
    model.word(config::Word::CalculationMode) = config::CalculationMode::XyInt2D;
    model.table[2] = {1015, 2020, 30, 515, 40, 1, 10, 0};
    model.table[7] = {3000, 1500, 80, 1200, 100, 2, 10, 0};
    return model;
}

// The text of a PDF's pages as laid out (pdftotext -layout); empty when
// poppler cannot read it.
inline QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count pdfinfo reads; 0 when it cannot read the file.
inline int PdfPages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return 0;
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Whether a line of the text holds the cells in this order, blanks between.
inline bool HasRow(const QString& text, const QStringList& cells) {
    QStringList quoted;
    for (const QString& cell : cells)
        quoted << QRegularExpression::escape(cell);
    return QRegularExpression(
               QStringLiteral("(^|\\s)%1(\\s|$)").arg(quoted.join(QStringLiteral("\\s+"))),
               QRegularExpression::MultilineOption)
        .match(text)
        .hasMatch();
}

} // namespace testsupport

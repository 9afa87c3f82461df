// kalvoro3ctl review run as a program on the fixture record file: the text
// summary, the JSON object holding the same values, and the exit codes of
// usage errors and of a file that cannot be read.
#include "support/review_fixture.h"
#include "support/sim_process.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::RunProgram;

// GoogleTest builds a new object for each test, so each test reads its own fresh copy of the
// fixture bytes. The folder goes away with dir when that object is destroyed, which makes path
// valid only for the length of one test.
class CtlReview : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("RecordFile.dat"));
        QFile file(path);
        // A fatal failure in SetUp keeps the test body from running, so no test starts the program
        // on a file that was never written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile is a local of SetUp: its destructor flushes and closes the file before the
        // test body starts another process that reads it.
        file.write(testsupport::ReviewFixtureBytes());
    }
    QTemporaryDir dir;
    QString path;
};

// The number after a label of the text, such as "Data lines:      7".
qint64 TextCount(const QString& text, const QString& label) {
    // MultilineOption lets ^ match at the start of each line, and the anchor makes a label count
    // only where it opens a line. The label goes into the pattern unescaped, so it must hold no
    // characters special to regular expressions.
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+)").arg(label),
                                QRegularExpression::MultilineOption);
    const auto match = re.match(text);
    EXPECT_TRUE(match.hasMatch()) << label.toStdString();
    // Without a match the captured text is empty and becomes 0; the check above has then already
    // failed the test and named the label.
    return match.captured(1).toLongLong();
}

TEST_F(CtlReview, JsonHoldsTheValuesOfTheText) {
    // Both runs read the same file, so each value of the text has its counterpart in the JSON.
    const auto text = RunProgram(QStringLiteral("kalvoro3ctl"), {QStringLiteral("review"), path});
    ASSERT_TRUE(text.finished);
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const auto json = RunProgram(QStringLiteral("kalvoro3ctl"),
                                 {QStringLiteral("review"), path, QStringLiteral("--json")});
    ASSERT_TRUE(json.finished);
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    // Stop here on a parse error: an empty object would answer each lookup below with 0, false or
    // an empty string and bury the cause.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    const QJsonObject o = document.object();

    EXPECT_EQ(o[QStringLiteral("file")].toString(), path);
    EXPECT_EQ(o[QStringLiteral("lines")].toInteger(), TextCount(text.out, QStringLiteral("Lines")));
    EXPECT_EQ(o[QStringLiteral("dataLines")].toInteger(),
              TextCount(text.out, QStringLiteral("Data lines")));
    EXPECT_EQ(o[QStringLiteral("skippedLines")].toInteger(),
              TextCount(text.out, QStringLiteral("Skipped lines")));
    EXPECT_EQ(o[QStringLiteral("headerBlocks")].toInteger(),
              TextCount(text.out, QStringLiteral("Header blocks")));
    // The comparisons above would also pass if both outputs were wrong in the same way. These
    // fixed counts tie them to the fixture.
    EXPECT_EQ(o[QStringLiteral("dataLines")].toInteger(), 7);
    EXPECT_EQ(o[QStringLiteral("skippedLines")].toInteger(), 5);
    EXPECT_TRUE(o[QStringLiteral("lastLineCut")].toBool());
    EXPECT_TRUE(text.out.contains(QStringLiteral("Last line cut:   yes")));
    EXPECT_EQ(o[QStringLiteral("panelIds")].toArray().at(0).toString(),
              testsupport::kReviewFixturePanelId);
    EXPECT_TRUE(text.out.contains(testsupport::kReviewFixturePanelId)) << text.out.toStdString();
    QStringList skipped;
    for (const QJsonValue& line : o[QStringLiteral("firstSkippedLines")].toArray())
        skipped << QString::number(line.toInteger());
    EXPECT_TRUE(
        text.out.contains(QStringLiteral("(line %1)").arg(skipped.join(QStringLiteral(", ")))))
        << text.out.toStdString();
    // The file's time with the offset this machine's zone had then.
    const int offset = QDateTime(QDate(2021, 7, 14), QTime(14, 2, 31)).offsetFromUtc();
    // The zone is the test machine's, so the offset is worked out for that very date, summer time
    // included. The sign is printed apart because dividing a negative offset would put a minus in
    // both fields: -12600 seconds gives '-', 12600 / 3600 = 3 and 12600 % 3600 / 60 = 30, so
    // "-03:30".
    EXPECT_EQ(o[QStringLiteral("firstTime")].toString(),
              QStringLiteral("2021-07-14T14:02:31") +
                  QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 3600,
                                    std::abs(offset) % 3600 / 60));
    EXPECT_TRUE(text.out.contains(QStringLiteral("07-14-2021 14:02:31"))) << text.out.toStdString();
    EXPECT_EQ(o[QStringLiteral("schema")].toInt(), 2);

    // Each colour's row of the text: COLOR COUNT SHARE% then mean, min, max,
    // sd of X, Y and INT, the same numbers as the JSON's.
    const QJsonArray colours = o[QStringLiteral("colours")].toArray();
    // A fatal check, since an empty array would let the loop below pass without comparing a single
    // row.
    ASSERT_EQ(colours.size(), 3);
    for (const QJsonValue& value : colours) {
        const QJsonObject c = value.toObject();
        const int colour = c[QStringLiteral("color")].toInt();
        SCOPED_TRACE(colour);
        EXPECT_EQ(c[QStringLiteral("noColour")].toBool(), colour == 255);
        // The white space after the number keeps colour 2 from matching the row of colour 255. The
        // dot does not match a line break, so the capture is one row.
        const QRegularExpression row(QStringLiteral("^%1\\s.*$").arg(colour),
                                     QRegularExpression::MultilineOption);
        const QString line = row.match(text.out).captured(0);
        ASSERT_FALSE(line.isEmpty()) << text.out.toStdString();
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Colour, count and share, then four numbers for each of three quantities, make 3 + 3 * 4
        // = 15 fields. A row may hold more, as the one marked "no colour" does.
        ASSERT_GE(f.size(), 15) << line.toStdString();
        EXPECT_EQ(f[1].toLongLong(), c[QStringLiteral("count")].toInteger());
        // The JSON holds the share as a fraction and the text as a percentage: 0.25 must read
        // "25.00".
        EXPECT_EQ(f[2], QString::number(c[QStringLiteral("share")].toDouble() * 100, 'f', 2));
        // Runs on across the inner loop: x takes fields 3 to 6, y 7 to 10 and intensity 11 to 14.
        int field = 3;
        for (const char* name : {"x", "y", "intensity"}) {
            const QJsonObject s = c[QLatin1String(name)].toObject();
            // Compared as strings at the text's two decimals, because the JSON number may carry
            // more digits.
            EXPECT_EQ(f[field++], QString::number(s[QStringLiteral("mean")].toDouble(), 'f', 2));
            EXPECT_EQ(f[field++].toInt(), s[QStringLiteral("min")].toInt());
            EXPECT_EQ(f[field++].toInt(), s[QStringLiteral("max")].toInt());
            // One line (COLOR 7): undefined, null and "-".
            const QJsonValue sd = s[QStringLiteral("sd")];
            // A missing key gives an undefined value, for which isNull() is false, so colour 7 has
            // to carry the key with an explicit null.
            EXPECT_EQ(sd.isNull(), colour == 7);
            EXPECT_EQ(f[field++],
                      sd.isNull() ? QStringLiteral("-") : QString::number(sd.toDouble(), 'f', 2));
        }
        EXPECT_EQ(line.contains(QStringLiteral("no colour")), colour == 255);
    }
    // A hand-checked value: X of COLOR 2 is 1000, 1010, 1020, 1030.
    EXPECT_DOUBLE_EQ(colours.at(0)[QStringLiteral("x")][QStringLiteral("mean")].toDouble(), 1015);
}

TEST_F(CtlReview, ExitCodes) {
    struct Case {
        QStringList arguments;
        int exitCode;
    };
    // Exit code 2 is for arguments that are wrong in themselves: no file, two files or an unknown
    // option. Exit code 3 is for a well-formed call whose path cannot be read, be it missing or a
    // folder. --help succeeds without a file.
    const Case cases[] = {
        {{QStringLiteral("review")}, 2},
        {{QStringLiteral("review"), path, path}, 2},
        {{QStringLiteral("review"), path, QStringLiteral("--no-such-option")}, 2},
        {{QStringLiteral("review"), dir.filePath(QStringLiteral("missing.dat"))}, 3},
        {{QStringLiteral("review"), dir.path()}, 3},
        {{QStringLiteral("review"), QStringLiteral("--help")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto run = RunProgram(QStringLiteral("kalvoro3ctl"), c.arguments);
        // Being fatal, this ends the whole test, so the cases after a run that did not finish are
        // not tried.
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // Each failure must explain itself on the error stream; for --help nothing is asked of
        // that stream.
        if (c.exitCode != 0) {
            EXPECT_FALSE(run.err.isEmpty());
        }
    }
}

} // namespace

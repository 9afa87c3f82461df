// kalvoro3ctl measure --replay: the frames of a record file printed as live
// frames are. Live frames of the simulator are written into a record file
// and replayed: the lines are the live lines byte for byte (the raw words,
// which a record line does not carry, 0), as text and as JSON. A file that
// kalvoro3ctl record wrote replays line for line; --speed keeps the file's
// pace; an unreadable file is told as review tells it.
#include "record/record_file.h"
#include "record/record_review.h"
#include "support/ctl_rig.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using testsupport::CtlRig;
using testsupport::RunProgram;

constexpr int kFrames = 6;

QStringList Lines(const QString& out) {
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A live frame line's 14 words as a frame.
measure::MeasurementFrame FrameOfLine(const QString& line) {
    const QStringList w = line.split(QLatin1Char('\t'));
    EXPECT_EQ(w.size(), 14) << line.toStdString();
    std::uint16_t words[14]{};
    for (int i = 0; i < 14 && i < w.size(); ++i)
        words[i] = static_cast<std::uint16_t>(w[i].toInt());
    return measure::FrameFromWords(words);
}

// The live line as a frame of a record file shows it: the raw words 0.
QString WithoutRawWords(const QString& line) {
    QStringList w = line.split(QLatin1Char('\t'));
    for (int i = 11; i < w.size(); ++i)
        w[i] = QStringLiteral("0");
    return w.join(QLatin1Char('\t'));
}

class CtlReplayTest : public CtlRig {
protected:
    // A record file of the frames: the header, then two lines a second.
    QString WriteRecordFile(const std::vector<measure::MeasurementFrame>& frames) {
        const QString path = File("Live.dat");
        QByteArray bytes = record::HeaderBlock(QString());
        const QDateTime start(QDate(2026, 3, 2), QTime(9, 30, 0));
        for (std::size_t i = 0; i < frames.size(); ++i)
            bytes += record::DataLine(frames[i], start.addSecs(qint64(i / 2)));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    testsupport::ProgramRun Replay(const QStringList& options) {
        return RunProgram(QStringLiteral("kalvoro3ctl"),
                          QStringList{QStringLiteral("measure")} << options);
    }
};

TEST_F(CtlReplayTest, ReplayedFramesPrintAsTheLiveOnes) {
    const auto live = Ctl({"measure", "--count", QString::number(kFrames)});
    ASSERT_EQ(live.exitCode, 0) << live.err.toStdString();
    const QStringList liveLines = Lines(live.out);
    ASSERT_EQ(liveLines.size(), kFrames);
    std::vector<measure::MeasurementFrame> frames;
    for (const QString& line : liveLines)
        frames.push_back(FrameOfLine(line));
    const QString path = WriteRecordFile(frames);
    NewOrders(); // those of the live run

    const auto replayed = Replay({"--replay", path});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err.toStdString();
    EXPECT_TRUE(replayed.err.isEmpty()) << replayed.err.toStdString();
    QString expected;
    for (const QString& line : liveLines)
        expected += WithoutRawWords(line) + QLatin1Char('\n');
    EXPECT_EQ(replayed.out, expected);
    // No sensor: the simulator heard nothing more.
    EXPECT_TRUE(NewOrders().isEmpty());

    // --json: the live objects, raw words 0, in the same shape.
    const auto liveJson = Ctl({"measure", "--count", "1", "--json"});
    ASSERT_EQ(liveJson.exitCode, 0) << liveJson.err.toStdString();
    const QJsonObject shape = QJsonDocument::fromJson(liveJson.out.toUtf8()).object();
    ASSERT_FALSE(shape.isEmpty());
    const auto json = Replay({"--replay", path, "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QStringList objects = Lines(json.out);
    ASSERT_EQ(objects.size(), kFrames);
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject object = QJsonDocument::fromJson(objects[i].toUtf8()).object();
        EXPECT_EQ(object.keys(), shape.keys());
        // Numbered by the replayed lines, timed by the line's own second.
        EXPECT_EQ(object.value(QStringLiteral("seq")).toInteger(), i + 1);
        EXPECT_TRUE(
            object.value(QStringLiteral("time")).toString().endsWith(QStringLiteral(".000000Z")))
            << objects[i].toStdString();
        const QStringList words = WithoutRawWords(liveLines[i]).split(QLatin1Char('\t'));
        const char* names[] = {"red",       "green",  "blue",     "x",      "y",
                               "intensity", "deltaC", "color",    "group",  "trigger",
                               "temp",      "rawRed", "rawGreen", "rawBlue"};
        for (int w = 0; w < 14; ++w)
            EXPECT_EQ(object.value(QLatin1String(names[w])).toInt(), words[w].toInt()) << names[w];
    }
}

TEST_F(CtlReplayTest, AFileOfKalvoro3ctlRecordReplaysLineForLine) {
    const QString path = File("Recorded.dat");
    const auto recorded = Ctl({"record", "--out", path, "--count", "4", "--interval", "0.25"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err.toStdString();
    const auto read = record::LoadRecordFile(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->columns.size(), 4u);

    const auto replayed = Replay({"--replay", path});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err.toStdString();
    const QStringList lines = Lines(replayed.out);
    // The data lines of the file, DATE and TIME aside, then the raw words 0.
    QStringList dataLines;
    for (const QByteArray& line : testsupport::ReadAll(path).split('\n'))
        if (line.size() > 20 && line[2] == '-' && line[10] == '\t')
            dataLines << QString::fromLatin1(line.trimmed());
    ASSERT_EQ(dataLines.size(), 4);
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i],
                  dataLines[i].section(QLatin1Char('\t'), 2) + QStringLiteral("\t0\t0\t0"));
}

TEST_F(CtlReplayTest, SpeedKeepsTheFilesPace) {
    // Six frames over three seconds of the file.
    const QString path = WriteRecordFile(std::vector<measure::MeasurementFrame>(6));
    struct Case {
        const char* speed;
        qint64 atLeastMs;
    };
    // The last line lies 2.5 s of the file after the first.
    for (const Case& c : {Case{"2", 1250}, Case{"4", 625}}) {
        SCOPED_TRACE(c.speed);
        QElapsedTimer clock;
        clock.start();
        const auto run = Replay({"--replay", path, "--speed", c.speed});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(Lines(run.out).size(), 6);
        EXPECT_GE(clock.elapsed(), c.atLeastMs);
    }
    const auto bad = Replay({"--replay", path, "--speed", "fast"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.out.isEmpty());
}

TEST_F(CtlReplayTest, AnUnreadableFileIsToldAsReviewTellsIt) {
    const QString missing = File("Missing.dat");
    const auto review = RunProgram(QStringLiteral("kalvoro3ctl"), {"review", missing});
    const auto replayed = Replay({"--replay", missing});
    EXPECT_EQ(review.exitCode, 3);
    EXPECT_EQ(replayed.exitCode, review.exitCode);
    EXPECT_FALSE(review.err.isEmpty());
    EXPECT_EQ(replayed.err, review.err);
    EXPECT_TRUE(replayed.out.isEmpty());
}

} // namespace

// kalvoro3ctl review --spc run as a program on a record file and a parameter
// file written here: the figures in the JSON against those worked out by
// hand (a known share, a known count beyond the limits) and against the same
// statistics run here over the same lines, in a 2D and a 3D mode; the text
// table; and the usage errors.
#include "config/parameter_file.h"
#include "measure/measurement_frame.h"
#include "quality/quality_statistics.h"
#include "record/record_file.h"
#include "sensor/parameter_codes.h"
#include "support/sim_process.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using testsupport::RunProgram;

// One value for each axis in the order X, Y, intensity, the order in which SetUp and the
// comparison below read them.
struct Line {
    std::uint16_t colour;
    quality::Point p;
};

// Colour 1 taught at X 100, Y 200, INT 500 (CTO 10, ITO 20 or TOL 10): the
// first four lines its baseline (X 98/102: X limits 100 +- 10.64), then two
// beyond the X limits; one line without a colour among them.
const std::vector<Line> kLines{
    {1, {98, 200, 500}}, {1, {102, 200, 500}}, {1, {98, 200, 500}},  {1, {102, 200, 500}},
    {255, {7, 7, 7}},    {1, {112, 200, 500}}, {1, {100, 206, 500}}, {1, {100, 200, 525}},
    {1, {89, 200, 500}}, {1, {106, 208, 500}}, {1, {100, 200, 515}},
};

// SetUp writes kLines as a record, TeachFile adds a parameter file for one mode and keeps its
// model in teach, and Json runs the program on both. The kept model lets a test repeat the
// statistics with the very table the program read.
class CtlReviewSpc : public ::testing::Test {
protected:
    void SetUp() override {
        record = dir.filePath(QStringLiteral("RecordFile.dat"));
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes = record::HeaderBlock(QStringLiteral("SPC"));
        const QDateTime start(QDate(2027, 1, 4), QTime(6, 0));
        for (std::size_t i = 0; i < kLines.size(); ++i) {
            measure::MeasurementFrame f;
            f.x = std::uint16_t(kLines[i].p[0]);
            f.y = std::uint16_t(kLines[i].p[1]);
            f.intensity = std::uint16_t(kLines[i].p[2]);
            f.color = kLines[i].colour;
            // The lines are one second apart and in the order of kLines. Both the baseline and the
            // moving ranges depend on that order.
            bytes += record::DataLine(f, start.addSecs(qint64(i)));
        }
        // The file closes when SetUp returns, so the bytes are on disk before a test starts the
        // program.
        file.write(bytes);
    }
    // A parameter file with row 1 taught in the mode's layout.
    QString TeachFile(std::uint16_t mode) {
        config::ConfigurationModel model;
        model.block = config::kParameterFileDefaults;
        model.word(config::Word::CalculationMode) = mode;
        // The same tolerances in two layouts: in 3D the intensity 500 comes third, followed by the
        // radius 10; in 2D CTO 10 comes third, then INT 500 and ITO 20. A row in the wrong layout
        // would be read with an intensity of 10.
        model.table[1] = config::CalculationMode::Is3D(mode)
                             ? config::TeachVector{100, 200, 500, 10, 1, 0, 10, 0}
                             : config::TeachVector{100, 200, 10, 500, 20, 0, 10, 0};
        // The mode is part of the name, so the files of the 2D and 3D cases do not overwrite each
        // other.
        const QString path = dir.filePath(QStringLiteral("Parameter%1.ini").arg(mode));
        // An EXPECT and not an ASSERT, since the latter returns without a value and cannot be used
        // in a function that has to return one.
        EXPECT_TRUE(config::SaveParameterFile(path, model));
        teach = model;
        return path;
    }
    // The caller has to pass --json itself. Output that is not JSON gives an empty object, and the
    // lookups that follow then fail on default values rather than crash.
    QJsonObject Json(const QStringList& extra) {
        const auto run = RunProgram(QStringLiteral("kalvoro3ctl"),
                                    QStringList{QStringLiteral("review"), record} + extra);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8()).object();
    }
    QTemporaryDir dir;
    QString record;
    config::ConfigurationModel teach;
};

// The program's JSON is held against two sources: counts worked out by hand, and the statistics
// class run here over the same lines. The first would catch an error in the class, the second one
// in reading the files or writing the JSON.
TEST_F(CtlReviewSpc, JsonFiguresIn2DAnd3D) {
    struct Case {
        std::uint16_t mode;
        qint64 inTolerance; // by hand
        qint64 beyondX;     // by hand
    };
    // 2D: outside are X 112 and 89 (beyond CTO) and INT 525 (beyond ITO).
    // 3D: INT 515 lies beyond TOL as well; 106/208 is on the sphere.
    for (const Case& c : {Case{config::CalculationMode::XyInt2D, 7, 2},
                          Case{config::CalculationMode::XyInt3D, 6, 2}}) {
        const QString teachPath = TeachFile(c.mode);
        const QJsonObject o =
            Json({QStringLiteral("--teach"), teachPath, QStringLiteral("--spc"),
                  QStringLiteral("--baseline"), QStringLiteral("4"), QStringLiteral("--json")});
        EXPECT_EQ(o[QStringLiteral("schema")].toInt(), 2);
        EXPECT_EQ(o[QStringLiteral("dataLines")].toInteger(), 11);
        const QJsonObject spc = o[QStringLiteral("spc")].toObject();
        EXPECT_EQ(spc[QStringLiteral("teachFile")].toString(), teachPath);
        EXPECT_EQ(spc[QStringLiteral("baseline")].toInteger(), 4);
        EXPECT_EQ(spc[QStringLiteral("mode")].toString(), config::CalculationMode::Is3D(c.mode)
                                                              ? QStringLiteral("3D")
                                                              : QStringLiteral("2D"));
        EXPECT_EQ(spc[QStringLiteral("uncolouredLines")].toInteger(), 1);
        const QJsonArray colours = spc[QStringLiteral("colours")].toArray();
        // Has to stop the test on failure, as the first element is read next. Lines without a
        // colour are counted apart and get no entry of their own.
        ASSERT_EQ(colours.size(), 1);
        const QJsonObject colour = colours[0].toObject();
        EXPECT_EQ(colour[QStringLiteral("colour")].toInt(), 1);
        EXPECT_EQ(colour[QStringLiteral("lines")].toInteger(), 10);
        EXPECT_EQ(colour[QStringLiteral("inTolerance")].toInteger(), c.inTolerance);
        // The share is taken of the colour's 10 lines, not of the 11 data lines in the file.
        EXPECT_DOUBLE_EQ(colour[QStringLiteral("inToleranceShare")].toDouble(),
                         double(c.inTolerance) / 10);
        const QJsonObject x = colour[QStringLiteral("x")].toObject();
        EXPECT_EQ(x[QStringLiteral("beyondLimits")].toInteger(), c.beyondX);
        // The baseline's X values 98, 102, 98 and 102 have a mean of 100 and moving ranges of 4,
        // so the upper limit is 100 + 2.66 * 4. X 112 and 89 lie beyond such limits.
        EXPECT_NEAR(x[QStringLiteral("chart")].toObject()[QStringLiteral("upper")].toDouble(),
                    110.64, 1e-9);

        // The same lines through the statistics here.
        quality::QualityStatistics here(teach.table, c.mode, {4, 0});
        // The line without a colour is fed in as well, as the program meets it in the record too.
        for (const Line& l : kLines)
            here.Add(l.colour, l.p);
        const quality::ColourFigures f = here.Figures().colours[0];
        // Compared almost to the last bit, so the JSON has to carry the numbers in full precision
        // and not rounded as in the text table.
        EXPECT_DOUBLE_EQ(colour[QStringLiteral("toleranceFraction")]
                             .toObject()[QStringLiteral("p95")]
                             .toDouble(),
                         f.fractionP95);
        // The order must follow the axis index of the statistics, since the loop pairs the two by
        // position.
        const char* names[] = {"x", "y", "intensity"};
        for (int a = 0; a < quality::kAxes; ++a) {
            const QJsonObject axis = colour[QLatin1StringView(names[a])].toObject();
            const quality::AxisFigures& expected = f.axes[static_cast<std::size_t>(a)];
            EXPECT_DOUBLE_EQ(axis[QStringLiteral("mean")].toDouble(), expected.mean) << a;
            // Cp and Ppk are dereferenced without a check. That relies on the lines having some
            // spread on each axis: Y has it from 206 and 208, the intensity from 525 and 515.
            EXPECT_DOUBLE_EQ(axis[QStringLiteral("cp")].toDouble(), *expected.cp) << a;
            EXPECT_DOUBLE_EQ(axis[QStringLiteral("ppk")].toDouble(), *expected.ppk) << a;
            EXPECT_EQ(axis[QStringLiteral("rule4")].toInteger(), expected.rules.eightOnOneSide);
        }
    }
}

TEST_F(CtlReviewSpc, TextTableAndUsage) {
    const QString teachPath = TeachFile(config::CalculationMode::XyInt2D);
    // The options are the same as in the 2D case above but without --json, so the text must show
    // the same 7 of 10 lines.
    const auto text = RunProgram(QStringLiteral("kalvoro3ctl"),
                                 {QStringLiteral("review"), record, QStringLiteral("--spc"),
                                  QStringLiteral("--teach"), teachPath,
                                  QStringLiteral("--baseline"), QStringLiteral("4")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("Data lines:      11"))) << text.out.toStdString();
    EXPECT_TRUE(
        text.out.contains(QStringLiteral("COLOR 1: 10 lines, 7 in tolerance (share 0.7000)")))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("No colour (255): 1")));

    struct Case {
        QStringList arguments;
        int exitCode;
    };
    const QString missing = dir.filePath(QStringLiteral("none.ini"));
    // The first three cases each give one option without the others it needs, and the fourth a
    // baseline that is too short; these are usage errors with code 2. The last two name a teach
    // file that is missing or is really a record, which gives 3.
    for (const Case& c :
         {Case{{QStringLiteral("--spc")}, 2}, Case{{QStringLiteral("--teach"), teachPath}, 2},
          Case{{QStringLiteral("--baseline"), QStringLiteral("5")}, 2},
          Case{{QStringLiteral("--spc"), QStringLiteral("--teach"), teachPath,
                QStringLiteral("--baseline"), QStringLiteral("1")},
               2},
          Case{{QStringLiteral("--spc"), QStringLiteral("--teach"), missing}, 3},
          Case{{QStringLiteral("--spc"), QStringLiteral("--teach"), record}, 3}}) {
        const auto run = RunProgram(QStringLiteral("kalvoro3ctl"),
                                    QStringList{QStringLiteral("review"), record} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        // A refused command explains itself on the error output and leaves the standard output
        // empty, so a script reading the result gets no partial table.
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace

// kalvoro3ctl report run as a program, with no display named, on the review
// fixture and a parameter file: the PDF's text carries the file, its time
// span, the teach table's SHA-256, the taught rows and the figures per
// colour worked out here from the fixture's lines; 31 colours run over
// numbered pages; usage errors, unreadable inputs and failed writes (a
// missing folder, a full disk, a folder, a pipe) give their exit codes, keep
// an old report and leave a pipe a pipe.
#include "config/parameter_file.h"
#include "support/full_disk.h"
#include "support/report_fixture.h"
#include "support/review_fixture.h"
#include "support/sim_process.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::HasRow;
using testsupport::PdfPages;
using testsupport::PdfText;
using testsupport::RunProgram;

// A file that cannot be opened reads as empty, so callers compare the result with known content
// instead of testing for failure.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so a test can replace the record that SetUp wrote with lines
// of its own.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// SetUp leaves a valid record and parameter file in a fresh temporary folder, and no report. A
// test may overwrite either input before it calls Report(), which runs the program on the three
// paths and hands back its exit code and output.
class CtlReport : public ::testing::Test {
protected:
    void SetUp() override {
        // No display, no platform named and no login session (as under
        // cron): the command finds its own way and says nothing about it.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("QT_QPA_PLATFORM");
        // The second run of the PDF test sets QT_QPA_PLATFORM in this process, so clearing these
        // for each test also keeps the tests independent of their order.
        qunsetenv("XDG_RUNTIME_DIR");
        record = dir.filePath(QStringLiteral("Line3.dat"));
        teach = dir.filePath(QStringLiteral("Parameter.ini"));
        out = dir.filePath(QStringLiteral("shift.pdf"));
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no test runs the
        // program on half-written inputs.
        ASSERT_TRUE(WriteAll(record, testsupport::ReviewFixtureBytes()));
        ASSERT_TRUE(config::SaveParameterFile(teach, testsupport::ReviewFixtureTeach()));
    }
    // Extra arguments go after the complete set of required ones. Tests that need one of those
    // left out or changed call RunProgram directly.
    testsupport::ProgramRun Report(QStringList more = {}) {
        return RunProgram(QStringLiteral("kalvoro3ctl"),
                          QStringList{QStringLiteral("report"), record, QStringLiteral("--teach"),
                                      teach, QStringLiteral("--out"), out}
                              << more,
                          120000);
    }
    QTemporaryDir dir;
    QString record, teach, out;
};

// Mean and sample standard deviation of one value over the fixture's lines
// of a colour.
struct Figures {
    int count = 0;
    double meanX = 0, sdX = 0;
};
// Works from the fixture's lines alone, without the program's statistics, so that an error there
// cannot hide in the expected values. A colour without lines gives zeros: the loops do not run and
// nothing is divided.
Figures FiguresOf(std::uint16_t color) {
    std::vector<double> xs;
    for (const auto* run : {&testsupport::kReviewFirstRun, &testsupport::kReviewSecondRun})
        for (const testsupport::ReviewFixtureLine& l : *run)
            if (l.color == color)
                xs.push_back(l.x);
    Figures f;
    f.count = int(xs.size());
    // The mean has to be complete before the next loop measures distances from it, which is why
    // this takes two passes.
    for (double x : xs)
        f.meanX += x / double(xs.size());
    // sdX first gathers the sum of squares and becomes the standard deviation below. The divisor
    // is n - 1, so a single value is kept apart and gives 0 instead of a division by zero.
    for (double x : xs)
        f.sdX += (x - f.meanX) * (x - f.meanX);
    f.sdX = xs.size() > 1 ? std::sqrt(f.sdX / double(xs.size() - 1)) : 0;
    return f;
}

TEST_F(CtlReport, PdfCarriesTheFileTheTeachTableAndTheFigures) {
    const auto run = Report({QStringLiteral("--json")});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // With no display and no platform named, a warning from the platform plugin would end up here,
    // so the error output must be empty and not just free of errors.
    EXPECT_EQ(run.err, QString());
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // Hashed from the file on disk and not from the model, because the report vouches for the
    // file's bytes.
    const QString sha = QString::fromLatin1(
        QCryptographicHash::hash(ReadAll(teach), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(json[QStringLiteral("teachSha256")].toString(), sha);
    EXPECT_EQ(json[QStringLiteral("out")].toString(), out);
    EXPECT_EQ(json[QStringLiteral("schema")].toInt(), 2);
    // Counted in the PDF itself, then used to check both the number in the JSON and the page
    // footers.
    const int pages = PdfPages(out);
    ASSERT_GT(pages, 0);
    EXPECT_EQ(json[QStringLiteral("pages")].toInt(), pages);

    const QString text = PdfText(out);
    // A missing part prints the whole text of the PDF, and the test goes on to the next part, so
    // one run shows all that is missing.
    const auto has = [&](const QString& part) {
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    };
    has(testsupport::kReviewFixturePanelId);
    has(QDir::toNativeSeparators(record));
    // The first and last data lines lie 20 seconds apart, 14:02:31 to 14:02:51, which gives the
    // span in the brackets.
    has(QStringLiteral("07-14-2021 14:02:31 to 07-14-2021 14:02:51 (0 h 00 min 20 s)"));
    has(QStringLiteral("21 lines, 7 data lines, 5 skipped, 2 header blocks; 2 lines without a "
                       "colour"));
    has(sha);
    has(QStringLiteral("the file's bytes"));
    has(QStringLiteral(" on %1, ").arg(QSysInfo::machineHostName()));
    has(QStringLiteral("TAUGHT ROWS (2)"));
    for (int page = 1; page <= pages; ++page)
        has(QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    has(QStringLiteral("Name"));
    has(QStringLiteral("Signature"));
    // The taught rows as the table holds them: No. X Y CTO INT ITO GROUP HOLD.
    EXPECT_TRUE(HasRow(text, {"2", "1015", "2020", "30", "515", "40", "1", "10"}))
        << text.toStdString();
    EXPECT_TRUE(HasRow(text, {"7", "3000", "1500", "80", "1200", "100", "2", "10"}));
    // Lines per colour: count, share of the data lines, X mean and SD.
    for (const std::uint16_t color : {std::uint16_t(2), std::uint16_t(7)}) {
        // Shares are taken of all 7 data lines, those without a colour included: COLOR 2 with its
        // 4 lines has 4 / 7 = 0.5714, and the two lines without a colour have 0.2857 further down.
        const Figures f = FiguresOf(color);
        EXPECT_TRUE(
            HasRow(text, {QString::number(color), QString::number(f.count),
                          QString::number(f.count / 7.0, 'f', 4), QString::number(f.meanX, 'f', 2),
                          // one line has no standard deviation
                          f.count > 1 ? QString::number(f.sdX, 'f', 2) : QStringLiteral("-")}))
            << color << "\n"
            << text.toStdString();
    }
    EXPECT_TRUE(HasRow(text, {"255 NONE", "2", QString::number(2 / 7.0, 'f', 4)}));

    // The minimal platform paints the same pages.
    qputenv("QT_QPA_PLATFORM", "minimal");
    const auto plain = Report();
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    // Without --json the result is a single line of text, compared whole so that nothing else may
    // be printed beside it.
    EXPECT_EQ(plain.out, QStringLiteral("report %1 (%2 pages)\n").arg(out).arg(pages));
    EXPECT_EQ(PdfPages(out), pages);
}

// COLOR 2 against row 2 (X 1000, Y 2000, CTO 30, INT 500, ITO 40) with a
// baseline of four lines: the share in tolerance, Cp and Cpk of the worst
// axis and the lines beyond the individuals limits of each axis, all worked
// out here by hand's rules from the lines.
TEST_F(CtlReport, StatisticsOfTheLinesAreOnThePages) {
    struct Xyi {
        int x, y, i;
    };
    // The lines after the baseline each have a purpose. (1020, 2025) is within 30 on either axis
    // but outside the circle, as 20² + 25² = 1025 is more than 900; INT 540 lies exactly on the
    // edge of its tolerance; X 985 is in tolerance but beyond the control limits.
    const std::vector<Xyi> lines = {
        {1000, 2000, 500}, {1004, 2002, 502}, {998, 1999, 499},  {1002, 2001, 501}, // baseline
        {1001, 2000, 500}, {1020, 2025, 503}, {1000, 2001, 500}, {999, 2000, 540},
        {985, 2000, 501},  {1001, 1998, 500},
    };
    constexpr int kBaseline = 4;
    // The centre and half widths repeat the taught row below as X, Y, INT. CTO 30 serves both X
    // and Y, and ITO 40 serves INT, so a change to the row has to be made here too.
    const std::array<int, 3> centre{1000, 2000, 500}, half{30, 30, 40};
    config::ConfigurationModel model;
    model.table[2] = {1000, 2000, 30, 500, 40, 0, 10, 0};
    QByteArray bytes = record::HeaderBlock(QStringLiteral("SPC"));
    // The index is also the time of the line. The order must stay as listed, because the moving
    // ranges and the choice of the baseline depend on it.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const testsupport::ReviewFixtureLine line{int(k),
                                                  800,
                                                  900,
                                                  1000,
                                                  std::uint16_t(lines[k].x),
                                                  std::uint16_t(lines[k].y),
                                                  std::uint16_t(lines[k].i),
                                                  3,
                                                  2,
                                                  0,
                                                  30};
        bytes += record::DataLine(testsupport::FrameOf(line), testsupport::FixtureTime(int(k)));
    }
    // Replaces the two files that SetUp wrote; Report() below reads these.
    ASSERT_TRUE(WriteAll(record, bytes));
    ASSERT_TRUE(config::SaveParameterFile(teach, model));

    const auto value = [&](std::size_t k, int axis) {
        return double(axis == 0 ? lines[k].x : axis == 1 ? lines[k].y : lines[k].i);
    };
    int inside = 0;
    for (const Xyi& l : lines) {
        const int dx = l.x - centre[0], dy = l.y - centre[1];
        // The edges count as inside. The intensity difference of 40 passes with <=, leaving (1020,
        // 2025) as the one line outside, so inside becomes 9.
        inside += dx * dx + dy * dy <= 30 * 30 && std::abs(l.i - centre[2]) <= 40;
    }
    // Per axis: Cp and Cpk from the moving-range sigma, the baseline's limits
    // and the lines beyond them.
    struct Axis {
        double cp, cpk;
        int beyond;
    };
    std::vector<Axis> axes;
    for (int a = 0; a < 3; ++a) {
        // mean and mr cover all the lines and feed Cp and Cpk; the pair with base in the name
        // covers the first four and feeds the limits. Mixing them up would move both sets of
        // figures.
        double mean = 0, mr = 0, baseMean = 0, baseMr = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            mean += value(k, a) / double(lines.size());
            // The first line has no predecessor, so n lines give n - 1 ranges. For X they add up
            // to 85 over 9 ranges, a mean of 9.44.
            if (k > 0)
                mr += std::abs(value(k, a) - value(k - 1, a)) / double(lines.size() - 1);
        }
        for (std::size_t k = 0; k < kBaseline; ++k) {
            baseMean += value(k, a) / kBaseline;
            if (k > 0)
                baseMr += std::abs(value(k, a) - value(k - 1, a)) / (kBaseline - 1);
        }
        // 1.128 is the usual divisor that turns a mean range of two neighbours into a standard
        // deviation. For X, 9.44 / 1.128 gives about 8.37.
        const double sigma = mr / 1.128;
        const double lsl = centre[std::size_t(a)] - half[std::size_t(a)];
        const double usl = centre[std::size_t(a)] + half[std::size_t(a)];
        // For X the mean is 1001 and the limits are 970 and 1030, so Cp is 60 / (6 * 8.37) = 1.19.
        // Cpk takes the nearer limit, 29 away, and is 29 / (3 * 8.37) = 1.15.
        Axis axis{(usl - lsl) / (6 * sigma), std::min(usl - mean, mean - lsl) / (3 * sigma), 0};
        // 2.66 is 3 / 1.128 rounded, so the limits lie three sigma from the baseline's mean. For X
        // that is 1001 +- 2.66 * 4.67 = 12.41, and 1020 and 985 lie beyond. All ten lines are
        // tested, the baseline's own too.
        for (std::size_t k = 0; k < lines.size(); ++k)
            axis.beyond += std::abs(value(k, a) - baseMean) > 2.66 * baseMr;
        axes.push_back(axis);
    }
    // The lowest Cpk is the worst axis: X has 1.15, INT 1.27 and Y 1.55. The index found here also
    // picks the axis name in the checks below.
    const int worst =
        int(std::min_element(axes.begin(), axes.end(),
                             [](const Axis& a, const Axis& b) { return a.cpk < b.cpk; }) -
            axes.begin());
    // The case is what it is meant to be: some lines outside, some beyond.
    ASSERT_EQ(inside, 9);
    ASSERT_EQ(axes[0].beyond, 2);

    const auto run = Report({QStringLiteral("--baseline"), QString::number(kBaseline)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = PdfText(out);
    const char* const names[] = {"X", "Y", "INT"};
    // The cells are the colour, its lines, those inside, those outside and the share: 2, 10, 9, 1
    // and 0.9000.
    EXPECT_TRUE(HasRow(text, {"2", "10", QString::number(inside), QString::number(10 - inside),
                              QString::number(inside / 10.0, 'f', 4)}))
        << text.toStdString();
    EXPECT_TRUE(HasRow(text, {QLatin1String(names[worst]), QString::number(axes[worst].cp, 'f', 2),
                              QString::number(axes[worst].cpk, 'f', 2)}))
        << worst << " " << text.toStdString();
    // The last three cells are the lines beyond the limits of X, Y and INT, here 2, 1 and 1.
    EXPECT_TRUE(HasRow(text, {"2", QString::number(kBaseline), QString::number(axes[0].beyond),
                              QString::number(axes[1].beyond), QString::number(axes[2].beyond)}))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("%1 of 10 lines of the taught colours").arg(10 - inside)));
    // Cpk stands before Cp in this sentence, the other way round from the table row above, so the
    // order of the arguments matters. It reads Cpk 1.15 (Cp 1.19) with 2 beyond the limits.
    EXPECT_TRUE(text.contains(QStringLiteral("COLOR 2, %1: Cpk %2 (Cp %3), 10 lines, %4 beyond the "
                                             "limits")
                                  .arg(QLatin1String(names[worst]))
                                  .arg(axes[worst].cpk, 0, 'f', 2)
                                  .arg(axes[worst].cp, 0, 'f', 2)
                                  .arg(axes[worst].beyond)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the first %1 lines of each colour").arg(kBaseline)));
}

// In a 3D mode the rows read X Y INT TOL and a line is in tolerance inside
// the sphere of radius TOL; the fixture's COLOR 2 lines counted here.
TEST_F(CtlReport, ThreeDModeReadsTheRowsAndTheSphere) {
    config::ConfigurationModel model;
    model.word(config::Word::CalculationMode) = config::CalculationMode::XyInt3D;
    // In this mode the third value is the intensity and the fourth the radius, where the 2D layout
    // has CTO and then INT. The record is still the one from SetUp; just the teach table changes.
    model.table[2] = {1015, 2020, 515, 25, 1, 1, 10, 0};
    ASSERT_TRUE(config::SaveParameterFile(teach, model));
    int lines = 0, inside = 0;
    for (const auto* run : {&testsupport::kReviewFirstRun, &testsupport::kReviewSecondRun})
        for (const testsupport::ReviewFixtureLine& l : *run)
            if (l.color == 2) {
                ++lines;
                // Compared as squares in whole numbers, so a line exactly on the sphere counts as
                // inside without any rounding.
                const int dx = l.x - 1015, dy = l.y - 2020, di = l.intensity - 515;
                inside += dx * dx + dy * dy + di * di <= 25 * 25;
            }
    ASSERT_EQ(lines, 4);
    ASSERT_EQ(inside, 3); // one line lies outside the sphere, inside the 2D cylinder
    const auto run = Report();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = PdfText(out);
    EXPECT_TRUE(text.contains(QStringLiteral("X Y INT - 3D")));
    EXPECT_TRUE(HasRow(text, {"No.", "X", "Y", "INT", "TOL", "GROUP", "HOLD"}))
        << text.toStdString();
    EXPECT_TRUE(HasRow(text, {"2", "1015", "2020", "515", "25", "1", "10"}));
    // Three of the four lines are inside, so the row ends in 1 outside and a share of 0.7500.
    EXPECT_TRUE(HasRow(text, {"2", QString::number(lines), QString::number(inside),
                              QString::number(lines - inside),
                              QString::number(double(inside) / lines, 'f', 4)}))
        << text.toStdString();
}

// A recording without a line: the pages say so and still carry the rest.
TEST_F(CtlReport, AFileWithoutDataLinesIsReportedAsSuch) {
    ASSERT_TRUE(WriteAll(record, record::HeaderBlock(QStringLiteral("IDLE"))));
    const auto run = Report();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = PdfText(out);
    EXPECT_TRUE(text.contains(QStringLiteral("no data lines")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("No line of the file has the colour of a teach row.")));
    EXPECT_TRUE(text.contains(QStringLiteral("TAUGHT ROWS (2)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Signature")));
}

// Fills the whole teach table and gives each row three lines of its colour, enough to push the
// tables past one page. The values differ from row to row, so a row lost or mixed up at a page
// break shows.
TEST_F(CtlReport, ThirtyOneColoursRunOverNumberedPages) {
    config::ConfigurationModel model;
    QByteArray bytes = record::HeaderBlock(QStringLiteral("ALL ROWS"));
    for (int row = 0; row < config::kTeachRows; ++row) {
        // X climbs from 100 to 3010 and Y falls from 3100 to 430 over the 31 rows, so both stay
        // positive and fit 16 bits.
        model.table[std::size_t(row)] = {
            std::uint16_t(100 + 97 * row), std::uint16_t(3100 - 89 * row), 40, 600, 50, 0, 10, 0};
        // The three lines differ by at most 2 in X and Y, well within the tolerance of 40, and
        // share one time.
        for (int k = 0; k < 3; ++k) {
            testsupport::ReviewFixtureLine line{row,
                                                800,
                                                900,
                                                1000,
                                                std::uint16_t(100 + 97 * row + k),
                                                std::uint16_t(3100 - 89 * row - k),
                                                600,
                                                3,
                                                std::uint16_t(row),
                                                0,
                                                30};
            bytes += record::DataLine(testsupport::FrameOf(line), testsupport::FixtureTime(row));
        }
    }
    ASSERT_TRUE(WriteAll(record, bytes));
    ASSERT_TRUE(config::SaveParameterFile(teach, model));
    const auto run = Report();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const int pages = PdfPages(out);
    ASSERT_GE(pages, 3);
    const QString text = PdfText(out);
    // Counted and not just looked for, so a footer repeated on another page or printed twice fails
    // as well.
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(text.count(QStringLiteral("Page %1 of %2").arg(page).arg(pages)), 1) << page;
    EXPECT_TRUE(text.contains(QStringLiteral("TAUGHT ROWS (31)")));
    for (int row = 0; row < config::kTeachRows; ++row) {
        EXPECT_TRUE(HasRow(text, {QString::number(row), QString::number(100 + 97 * row),
                                  QString::number(3100 - 89 * row), "40", "600", "50"}))
            << row;
        // Each colour has 3 of the 93 lines, a share of 0.0323.
        EXPECT_TRUE(HasRow(text, {QString::number(row), "3", QString::number(3 / 93.0, 'f', 4)}))
            << row;
    }
}

// Wrong usage gives exit code 2 and an input that cannot be read gives 3. The program is called
// directly, because Report() would add the very options some cases leave out.
TEST_F(CtlReport, UsageAndUnreadableInputsGiveTheirCodes) {
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    struct Case {
        const char* what;
        QStringList arguments;
        int exit;
        QString message;
    };
    // The record passed as the teach table is a file that opens well but has the wrong content,
    // which gives the same code as a missing file. A baseline of 1 is refused; a single line has
    // no moving range.
    const std::vector<Case> cases = {
        {"no --teach", {"report", record, "--out", out}, 2, "--teach FILE and --out"},
        {"no --out", {"report", record, "--teach", teach}, 2, "--teach FILE and --out"},
        {"baseline 1",
         {"report", record, "--teach", teach, "--out", out, "--baseline", "1"},
         2,
         "--baseline"},
        {"two files", {"report", record, record, "--teach", teach, "--out", out}, 2, "one record"},
        {"record missing", {"report", missing, "--teach", teach, "--out", out}, 3, missing},
        {"teach missing", {"report", record, "--teach", missing, "--out", out}, 3, missing},
        {"teach not a parameter file",
         {"report", record, "--teach", record, "--out", out},
         3,
         "is not a parameter file"},
    };
    for (const Case& c : cases) {
        const auto run = RunProgram(QStringLiteral("kalvoro3ctl"), c.arguments, 120000);
        EXPECT_EQ(run.exitCode, c.exit) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
        // The cases share one output path, so this also assures that the next case starts without
        // a report.
        EXPECT_FALSE(QFile::exists(out)) << c.what;
    }
    // Help that was asked for is a result: it goes to the standard output with exit code 0.
    const auto help = RunProgram(QStringLiteral("kalvoro3ctl"), {"report", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: kalvoro3ctl report [options] FILE")))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--baseline <N>")));
}

// Each case names a target that cannot be written, for a different reason, and expects exit code
// 1, the target's path and the system's reason. The old report and the pipe are checked for being
// left as they were.
TEST_F(CtlReport, FailedWriteIsToldAndKeepsTheOldReport) {
    const QByteArray old = "%PDF-1.4 the report of the shift before\n";
    const QString blocker = dir.filePath(QStringLiteral("a-file"));
    // An ordinary file used as a folder in the path makes the system answer ENOTDIR, a different
    // reason from the ENOENT of a missing folder.
    ASSERT_TRUE(WriteAll(blocker, "not a folder"));
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkdir(readOnly));
    // The owner may list and enter the folder but not create files in it, which is what brings
    // EACCES.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    struct Case {
        const char* what;
        QString target;
        qint64 sizeLimit; // 0: none
        QString reason;
    };
    // A limit on the file size plays the full disk, so the expected reason is EFBIG. That case
    // writes to the fixture's own output path, where the old report can be checked.
    std::vector<Case> cases = {
        {"folder missing", dir.filePath(QStringLiteral("gone/shift.pdf")), 0,
         testsupport::SystemReason(ENOENT)},
        {"a file for a folder", blocker + QStringLiteral("/shift.pdf"), 0,
         testsupport::SystemReason(ENOTDIR)},
        {"disk full", out, 4096, testsupport::SystemReason(EFBIG)},
        {"a folder", dir.path(), 0, QStringLiteral("It is a folder, not a file")},
        {"a pipe", fifo, 0,
         QStringLiteral("It exists and is not a regular file; it is left as it is")},
    };
    if (::geteuid() != 0) // root writes into any folder
        cases.push_back({"read-only folder", readOnly + QStringLiteral("/shift.pdf"), 0,
                         testsupport::SystemReason(EACCES)});
    for (const Case& c : cases) {
        // Of these cases just the full disk writes to this path, so the old report is put there
        // right before the run.
        if (c.target == out)
            ASSERT_TRUE(WriteAll(out, old));
        testsupport::ProgramRun run;
        {
            // The limit lives in this inner block, around the one run that needs it, and is gone
            // before the test goes on to its checks and the next case. A case with size 0 leaves
            // the optional empty.
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.sizeLimit > 0) {
                limit.emplace(c.sizeLimit);
                ASSERT_TRUE(limit->set());
            }
            run = RunProgram(QStringLiteral("kalvoro3ctl"),
                             {"report", record, "--teach", teach, "--out", c.target}, 120000);
        }
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("The report could not be written to %1")
                                         .arg(QDir::toNativeSeparators(c.target))))
            << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << c.what << ": " << run.err.toStdString();
        // Checked after each case, not just after the pipe's own: the path must still exist and
        // must not have become a regular file, as it would if the report were moved over it.
        EXPECT_TRUE(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo))
            << c.what << ": the pipe stays a pipe";
        if (c.target == out) {
            EXPECT_EQ(ReadAll(out), old) << c.what;
            // The pattern needs a dot after the full name, so it does not match the report itself
            // but finds anything the failed write left beside it.
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("shift.pdf.*")}, QDir::Files),
                      QStringList())
                << "no temporary file left";
        }
    }
}

} // namespace

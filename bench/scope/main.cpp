// kalvoro3-bench-scope: kalvoro3-scope for ./scripts/bench. It builds the same
// shell from the same command line and adds the bench's scenarios: a data
// panel page on screen, painting switched off (the floor of the painting
// figures), the live statistics switched off, a GO of a given number of
// frames, the graph teach recording and the soak.
#include "app/ui/start_up.h"
#include "bench/scope/graph_teach_bench.h"
#include "bench/scope/quality_bench.h"
#include "bench/scope/review_bench.h"
#include "bench/scope/shell_parts.h"
#include "bench/scope/soak_bench.h"
#include "config/ui/page_controllers.h"
#include "config/ui/parameter_page.h"
#include "kalvoro3/version.h"
#include "measure/ui/data_panel.h"
#include "sensor/parameter_codes.h"
#include "session/live_quality.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QCursor>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// The calculation mode chosen on the parameter page as the operator does:
// 2 (X Y INT, 3D) converts the teach rows and brings the 3D page.
void ChooseCalculationMode(app::Shell& shell, int mode) {
    QComboBox& ring = *shell.page<config::ParameterPageController>().view().calculationMode;
    // The box is searched by the data of its items, not by position; findData gives -1 when no
    // item carries the mode, and that would clear the box and be passed on as the choice.
    const int index = ring.findData(mode);
    ring.setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand, once the box already shows the new entry.
    Q_EMIT ring.activated(index);
}

// rgb, int, view (the 2D or 3D page the calculation mode shows), 3d (the 3D
// page in calculation mode 2), graph (the signal graphs), mean (the mean-value
// teach panel) or teach (the graph teach panel, recording instead of GO).
void ShowBenchPage(app::Shell& shell, const QString& page) {
    measure::DataPanelController& data = bench::DataPanel(shell);
    // Names are compared exactly, case included. One that matches no branch leaves the page as it
    // is, without a message.
    if (page == QLatin1String("rgb"))
        data.view().tabs->setCurrentIndex(measure::DataPage::Rgb);
    else if (page == QLatin1String("int"))
        data.view().tabs->setCurrentIndex(measure::DataPage::Int);
    else if (page == QLatin1String("view"))
        data.ShowColourViewPage();
    else if (page == QLatin1String("3d")) {
        // The mode is set before the page is asked for, since ShowColourViewPage goes by the mode
        // in force.
        ChooseCalculationMode(shell, config::CalculationMode::XyInt3D);
        data.ShowColourViewPage();
    } else if (page == QLatin1String("graph"))
        shell.pages().ShowChildPanel(pages::ChildPanel::SignalGraph);
    else if (page == QLatin1String("mean"))
        shell.pages().ShowChildPanel(pages::ChildPanel::MeanValueTeach);
    else if (page == QLatin1String("quality"))
        shell.pages().ShowChildPanel(pages::ChildPanel::Quality);
    else if (page == QLatin1String("teach")) {
        teach::GraphTeachPanelController& teachPanel = bench::GraphTeachPanel(shell);
        teachPanel.CBF_ButtonTeachRecVal();
        // CBF_ButtonTP2Start returns only when the recording has ended, so it is queued for the
        // event loop; called directly it would hold up the pointer move below and the rest of the
        // start.
        QTimer::singleShot(0, &teachPanel, &teach::GraphTeachPanelController::CBF_ButtonTP2Start);
    }
    // The pointer of a fresh X server sits in the middle of the screen, where
    // the window is placed: over a graph, whose save button would show. The
    // figures are for a pointer elsewhere.
    QCursor::setPos(shell.mainPanel().frameGeometry().bottomRight() + QPoint(40, 40));
}

} // namespace

int main(int argc, char** argv) {
    // Made before the parser runs: QApplication takes Qt's own arguments, such as -platform, out
    // of the list, and process() then sees only the rest.
    QApplication application(argc, argv);
    app::NameApplication(QStringLiteral("kalvoro3-bench-scope"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("kalvoro3-scope with the scenarios of ./scripts/bench (%1)")
            .arg(QLatin1String(kalvoro3::kSuiteVersion)));
    parser.addHelpOption();
    parser.addVersionOption();
    app::AddStartUpOptions(parser);
    const QCommandLineOption page(QStringLiteral("bench-page"),
                                  QStringLiteral("Show PAGE: rgb, int, view (the 2D or 3D view of "
                                                 "the calculation mode), 3d (the 3D view in "
                                                 "calculation mode 2), graph (the signal "
                                                 "graphs), mean (the mean-value teach panel), "
                                                 "quality (the live statistics) or teach (the "
                                                 "graph teach panel, recording without --go)."),
                                  QStringLiteral("PAGE"));
    const QCommandLineOption noPaint(QStringLiteral("bench-no-paint"),
                                     QStringLiteral("Switch painting off (the floor)."));
    const QCommandLineOption noLive(QStringLiteral("bench-no-live"),
                                    QStringLiteral("Switch the live statistics off."));
    const QCommandLineOption frames(
        QStringLiteral("bench-frames"),
        QStringLiteral("Close the window (as the close box does) once N frames were taken."),
        QStringLiteral("N"));
    const QCommandLineOption graphTeach(
        QStringLiteral("bench-graph-teach"),
        QStringLiteral("GO for 3 s, then record N points on the graph teach panel, print the "
                       "figures and end."),
        QStringLiteral("N"));
    const QCommandLineOption soak(
        QStringLiteral("bench-soak"),
        QStringLiteral("GO, and after every fault connect again and restart GO."));
    const QCommandLineOption review(
        QStringLiteral("bench-review"),
        QStringLiteral("Read FILE into the review panel, zoom, pan and move the cursor, print "
                       "the figures and end."),
        QStringLiteral("FILE"));
    // Serves --bench-quality too, where it has both the record file and the teach file written
    // first; without either of the two options it does nothing.
    const QCommandLineOption reviewLines(
        QStringLiteral("bench-review-lines"),
        QStringLiteral("First write N lines into the --bench-review file."), QStringLiteral("N"));
    const QCommandLineOption quality(
        QStringLiteral("bench-quality"),
        QStringLiteral("Read FILE into the review panel with the teach table of "
                       "--bench-quality-teach, show its QUALITY tab, print the figures and end."),
        QStringLiteral("FILE"));
    const QCommandLineOption qualityTeach(
        QStringLiteral("bench-quality-teach"),
        QStringLiteral("The parameter file of --bench-quality; written first (the bench file's "
                       "five colours) when --bench-review-lines is given."),
        QStringLiteral("FILE"));
    parser.addOptions({page, noPaint, noLive, frames, graphTeach, soak, review, reviewLines,
                       quality, qualityTeach});
    // Ends the program itself for --help, --version and an unknown option, so the shell's options
    // and the bench's all have to be added above.
    parser.process(application);

    const std::optional<app::StartUp> startUp = app::ReadStartUpOptions(parser);
    if (!startUp)
        return 2;
    // The long scenarios are put off with zero timers until this callback has returned and the
    // event loop runs. Their lambdas refer to the parser and the options, locals of main that
    // outlive the callback; a local of the callback itself has to be captured by value.
    return app::RunShell(*startUp, [&](app::Shell& shell) {
        if (parser.isSet(page))
            ShowBenchPage(shell, parser.value(page));
        if (parser.isSet(noPaint))
            bench::DataPanel(shell).SetPaintingEnabled(false);
        if (parser.isSet(noLive))
            shell.session().liveQuality().SetOn(false);
        if (parser.isSet(frames)) {
            const long long limit = parser.value(frames).toLongLong();
            // Shared and captured by value, because counting goes on after the callback's own
            // variables are gone.
            auto taken = std::make_shared<long long>(0);
            QObject::connect(&shell.session(), &session::Session::frameTaken, &shell,
                             [&shell, taken, limit] {
                                 // Equality closes the window once: with N = 3 the third frame
                                 // closes it, and a fourth that still arrives does nothing. The
                                 // first frame counts 1, so a limit of 0, which text that is no
                                 // number also gives, is never met.
                                 if (++*taken == limit)
                                     shell.mainPanel().close();
                             });
        }
        if (parser.isSet(graphTeach) && shell.session().flags().LinkOk)
            QTimer::singleShot(0, &shell, [&] {
                // Blocks through GO and the recording, so the close below comes after the figures
                // are printed. A count of 0 is met at the first check, 50 ms into the recording.
                bench::RunGraphTeachBench(shell, parser.value(graphTeach).toInt(), 3.0);
                shell.mainPanel().close();
            });
        if (parser.isSet(review))
            QTimer::singleShot(0, &shell, [&] {
                const QString file = parser.value(review);
                // The file is written only when a line count is given; otherwise the one on disk
                // is read as it stands. A failed write skips the measurement, and the window is
                // closed in both cases.
                if (parser.isSet(reviewLines) &&
                    !bench::WriteBenchRecordFile(file, parser.value(reviewLines).toLongLong()))
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                else
                    bench::RunReviewBench(shell, file);
                shell.mainPanel().close();
            });
        if (parser.isSet(quality))
            QTimer::singleShot(0, &shell, [&] {
                const QString file = parser.value(quality);
                const QString teach = parser.value(qualityTeach);
                // Record file first, then teach file: when the first cannot be written the second
                // is not tried, so the message names both.
                if (parser.isSet(reviewLines) &&
                    (!bench::WriteBenchRecordFile(file, parser.value(reviewLines).toLongLong()) ||
                     !bench::WriteBenchTeachFile(teach)))
                    std::fprintf(stderr, "cannot write %s or %s\n", qPrintable(file),
                                 qPrintable(teach));
                else
                    bench::RunQualityBench(shell, file, teach);
                shell.mainPanel().close();
            });
        // Needs a link, like the graph teach run, but no close follows the call here.
        if (parser.isSet(soak) && shell.session().flags().LinkOk)
            QTimer::singleShot(0, &shell, [&shell] { bench::RunSoakBench(shell); });
    });
}

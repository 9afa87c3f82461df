// kalvoro3-bench-scope: kalvoro3-scope for ./scripts/bench. It builds the same
// shell from the same command line and adds the bench's scenarios: a data
// panel page on screen, painting switched off (the floor of the painting
// figures), the graph teach recording and the soak.
#include "app/ui/start_up.h"
#include "bench/scope/graph_teach_bench.h"
#include "bench/scope/shell_parts.h"
#include "bench/scope/soak_bench.h"
#include "kalvoro3/version.h"
#include "measure/ui/data_panel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QTabWidget>
#include <QTimer>

namespace {

// rgb, int, view (the 2D or 3D page the calculation mode shows) or graph.
void ShowBenchPage(app::Shell& shell, const QString& page) {
    measure::DataPanelController& data = bench::DataPanel(shell);
    if (page == QLatin1String("rgb"))
        data.view().tabs->setCurrentIndex(measure::DataPage::Rgb);
    else if (page == QLatin1String("int"))
        data.view().tabs->setCurrentIndex(measure::DataPage::Int);
    else if (page == QLatin1String("view"))
        data.ShowColourViewPage();
    else if (page == QLatin1String("graph"))
        shell.pages().ShowChildPanel(toolkit::ChildPanel::SignalGraph);
    // The pointer of a fresh X server sits in the middle of the screen, where
    // the window is placed: over a graph, whose save button would show. The
    // figures are for a pointer elsewhere.
    QCursor::setPos(shell.mainPanel().frameGeometry().bottomRight() + QPoint(40, 40));
}

} // namespace

int main(int argc, char** argv) {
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
                                                 "the calculation mode) or graph (the signal "
                                                 "graphs)."),
                                  QStringLiteral("PAGE"));
    const QCommandLineOption noPaint(QStringLiteral("bench-no-paint"),
                                     QStringLiteral("Switch painting off (the floor)."));
    const QCommandLineOption graphTeach(
        QStringLiteral("bench-graph-teach"),
        QStringLiteral("GO for 3 s, then record N points on the graph teach panel, print the "
                       "figures and end."),
        QStringLiteral("N"));
    const QCommandLineOption soak(
        QStringLiteral("bench-soak"),
        QStringLiteral("GO, and after every fault connect again and restart GO."));
    parser.addOptions({page, noPaint, graphTeach, soak});
    parser.process(application);

    const std::optional<app::StartUp> startUp = app::ReadStartUpOptions(parser);
    if (!startUp)
        return 2;
    return app::RunShell(*startUp, [&](app::Shell& shell) {
        if (parser.isSet(page))
            ShowBenchPage(shell, parser.value(page));
        if (parser.isSet(noPaint))
            bench::DataPanel(shell).SetPaintingEnabled(false);
        if (parser.isSet(graphTeach) && shell.session().flags().LinkOk)
            QTimer::singleShot(0, &shell, [&] {
                bench::RunGraphTeachBench(shell, parser.value(graphTeach).toInt(), 3.0);
                shell.mainPanel().close();
            });
        if (parser.isSet(soak) && shell.session().flags().LinkOk)
            QTimer::singleShot(0, &shell, [&shell] { bench::RunSoakBench(shell); });
    });
}

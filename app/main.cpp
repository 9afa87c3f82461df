// kalvoro3-scope: the desktop program.
#include "app/ui/command_bar.h"
#include "app/ui/graph_teach_bench.h"
#include "app/ui/shell.h"
#include "app/ui/soak_bench.h"
#include "kalvoro3/version.h"
#include "link/connection_options.h"
#include "link/stop_signals.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "measure/ui/repaint_throttle.h"
#include "record/ui/recorder_page_controller.h"
#include "toolkit/qt_dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

namespace {

// rgb, int, view (the 2D or 3D page the calculation mode shows) or graph.
void ShowBenchPage(app::Shell& shell, const QString& page) {
    QTabWidget& tabs = *shell.page<measure::DataPanelController>().view().tabs;
    if (page == QLatin1String("rgb"))
        tabs.setCurrentIndex(measure::DataPage::Rgb);
    else if (page == QLatin1String("int"))
        tabs.setCurrentIndex(measure::DataPage::Int);
    else if (page == QLatin1String("view"))
        shell.page<measure::DataPanelController>().ShowColourViewPage();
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
    QApplication::setApplicationName(QStringLiteral("kalvoro3-scope"));
    QApplication::setOrganizationName(QStringLiteral("kalvoro3"));
    // --version prints "kalvoro3-scope (KALVORO3-Scope V4.0)" like the other two programs.
    QApplication::setApplicationVersion(
        QStringLiteral("(%1)").arg(QLatin1String(kalvoro3::kSuiteVersion)));

    QCommandLineParser parser;
    parser.setApplicationDescription(QLatin1String(kalvoro3::kSuiteVersion));
    parser.addHelpOption();
    parser.addVersionOption();
    // For this run; the communication page shows them and ACCEPT stores them.
    com232::AddConnectionOptions(parser);
    parser.addOption({QStringLiteral("settings-dir"),
                      QStringLiteral("Folder of PanelSettings.cfg and Installation.cfg."),
                      QStringLiteral("DIR")});
    parser.addOption(
        {QStringLiteral("go"),
         QStringLiteral("Start GO (live measurement) right after the start-up connect.")});
    parser.addOption({QStringLiteral("record"),
                      QStringLiteral("Start a counted recording of COUNT frames, one every "
                                     "INTERVAL seconds, into FILE right after the start-up "
                                     "connect (a new file gets the header, an existing one "
                                     "only the lines)."),
                      QStringLiteral("COUNT:INTERVAL:FILE")});
    // For ./scripts/bench only: the page on screen, and no painting at all (the floor).
    QCommandLineOption benchPage(QStringLiteral("bench-page"), QString(), QStringLiteral("PAGE"));
    QCommandLineOption benchNoPaint(QStringLiteral("bench-no-paint"));
    // Records N points on the graph teach panel after a few seconds of GO, prints the figures,
    // ends.
    QCommandLineOption benchGraphTeach(QStringLiteral("bench-graph-teach"), QString(),
                                       QStringLiteral("N"));
    for (QCommandLineOption* option : {&benchPage, &benchNoPaint, &benchGraphTeach}) {
        option->setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(*option);
    }
    // For ./scripts/bench --soak: GO, and after every fault connect again and restart GO.
    QCommandLineOption benchSoak(QStringLiteral("bench-soak"));
    benchSoak.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(benchSoak);
    parser.process(application);

    app::StartOptions options;
    options.programDir = QApplication::applicationDirPath();
    options.settingsDir = parser.value(QStringLiteral("settings-dir"));
    const com232::ConnectionOptions connection = com232::ReadConnectionOptions(parser);
    if (!connection.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(connection.error));
        return 2;
    }
    options.com = connection.settings; // none: the settings file's

    // COUNT:INTERVAL:FILE; the file name may hold colons of its own.
    const QStringList record = parser.value(QStringLiteral("record")).split(QLatin1Char(':'));
    bool countOk = false, intervalOk = false;
    const int recordCount = record.value(0).toInt(&countOk);
    const double recordInterval = record.value(1).toDouble(&intervalOk);
    const QString recordFile = record.mid(2).join(QLatin1Char(':'));
    if (parser.isSet(QStringLiteral("record")) &&
        (!countOk || recordCount < 1 || recordCount > 65535 || !intervalOk ||
         recordFile.isEmpty())) {
        std::fprintf(stderr, "--record takes COUNT:INTERVAL:FILE, COUNT from 1 to 65535.\n");
        return 2;
    }

    toolkit::QtDialogs dialogs;
    app::Shell shell(dialogs, options);
    dialogs.setParent(&shell.mainPanel());
    com232::OnStopSignals(shell, [&shell] { shell.mainPanel().close(); });
    shell.InitProgram(); // closing the main panel ends the event loop
    if (parser.isSet(benchPage))
        ShowBenchPage(shell, parser.value(benchPage));
    if (parser.isSet(benchNoPaint))
        shell.page<measure::DataPanelController>().SetPaintingEnabled(false);
    if (parser.isSet(QStringLiteral("go")) && shell.session().flags().LinkOk)
        QTimer::singleShot(0, &shell.commands(), &app::CommandBar::CBF_ButtonGo);
    if (parser.isSet(QStringLiteral("record")) && shell.session().flags().LinkOk)
        QTimer::singleShot(0, &shell, [&] {
            shell.page<record::RecorderPageController>().RecordFromCommandLine(
                recordFile, recordCount, recordInterval);
        });
    if (parser.isSet(benchGraphTeach) && shell.session().flags().LinkOk)
        QTimer::singleShot(0, &shell, [&] {
            app::RunGraphTeachBench(shell, parser.value(benchGraphTeach).toInt(), 3.0);
            shell.mainPanel().close();
        });
    if (parser.isSet(benchSoak) && shell.session().flags().LinkOk)
        QTimer::singleShot(0, &shell, [&shell] { app::RunSoakBench(shell); });
    if (!shell.quitRequested())
        QApplication::exec();
    shell.Shutdown();
    return 0;
}

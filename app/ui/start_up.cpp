/*
 * Turns the command line into a StartUp and runs the shell by it. AddStartUpOptions must have
 * filled the parser, and the parser must have read the arguments, before ReadStartUpOptions asks
 * it for values. RunShell then builds the shell, runs its start-up and hands the StartUp to
 * ActOnStartUp, which puts replay, GO and recording on zero timers so that they begin from an
 * event loop. Whatever ends the run, RunShell goes on to Shutdown before the shell is destroyed.
 */
#include "app/ui/start_up.h"

#include "app/ui/command_bar.h"
#include "kalvoro3/version.h"
#include "link/connection_options.h"
#include "link/decimal_text.h"
#include "link/stop_signals.h"
#include "record/ui/recorder_page_controller.h"
#include "toolkit/qt_dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

namespace app {

void NameApplication(const QString& name) {
    QApplication::setApplicationName(name);
    QApplication::setOrganizationName(QStringLiteral("kalvoro3"));
    QApplication::setApplicationVersion(
        QStringLiteral("(%1)").arg(QLatin1String(kalvoro3::kSuiteVersion)));
}

void AddStartUpOptions(QCommandLineParser& parser) {
    // For this run; the communication page shows them and ACCEPT stores them.
    com232::AddConnectionOptions(parser);
    parser.addOption({QStringLiteral("settings-dir"),
                      QStringLiteral("Folder of PanelSettings.cfg and Installation.cfg."),
                      QStringLiteral("DIR")});
    // Without a value name the parser takes this as a plain switch, so it is read with isSet and
    // not with value.
    parser.addOption(
        {QStringLiteral("go"),
         QStringLiteral("Start GO (live measurement) right after the start-up connect.")});
    parser.addOption({QStringLiteral("record"),
                      QStringLiteral("Start a counted recording of COUNT frames, one every "
                                     "INTERVAL seconds, into FILE right after the start-up "
                                     "connect (a new file gets the header, an existing one "
                                     "only the lines)."),
                      QStringLiteral("COUNT:INTERVAL:FILE")});
    parser.addOption({QStringLiteral("review"),
                      QStringLiteral("Open the record file FILE in the review panel at start."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("replay"),
                      QStringLiteral("Play the record file FILE through the live views at "
                                     "start, sending nothing to the sensor."),
                      QStringLiteral("FILE")});
}

std::optional<StartUp> ReadStartUpOptions(const QCommandLineParser& parser) {
    StartUp startUp;
    startUp.shell.programDir = QApplication::applicationDirPath();
    startUp.shell.settingsDir = parser.value(QStringLiteral("settings-dir"));
    const com232::ConnectionOptions connection = com232::ReadConnectionOptions(parser);
    if (!connection.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(connection.error));
        return std::nullopt;
    }
    startUp.shell.com = connection.settings; // none: the settings file's
    startUp.go = parser.isSet(QStringLiteral("go"));
    // An option that was not given reads as an empty string, so an empty file name counts as no
    // request.
    startUp.review = parser.value(QStringLiteral("review"));
    startUp.replay = parser.value(QStringLiteral("replay"));
    // Reviewing or replaying a file needs no sensor: without a connection
    // named as well, the program does not try the saved one (CONNECT does
    // when wanted).
    if ((!startUp.review.isEmpty() || !startUp.replay.isEmpty()) && !startUp.shell.com)
        startUp.shell.connectAtStart = false;

    // Tested with isSet, so an empty --record is refused below instead of being ignored.
    if (!parser.isSet(QStringLiteral("record")))
        return startUp;
    // COUNT:INTERVAL:FILE; the file name may hold colons of its own.
    const QStringList record = parser.value(QStringLiteral("record")).split(QLatin1Char(':'));
    // Decimal numbers only; the interval in seconds, up to a day.
    const auto count = com232::DecimalNumber(record.value(0), 65535);
    const auto interval = com232::DecimalValue(record.value(1), 86400);
    // The zeros only fill in for a part that did not parse; the test below refuses those. With
    // 100:0.5:C:/run.txt the split gives four parts, and joining from the third on restores
    // C:/run.txt. Missing parts read as empty strings, so a short value ends in an empty file
    // name.
    CommandLineRecording recording{static_cast<int>(count.value_or(0)), interval.value_or(0),
                                   record.mid(2).join(QLatin1Char(':'))};
    if (!count || recording.count < 1 || !interval || recording.file.isEmpty()) {
        std::fprintf(stderr, "--record takes COUNT:INTERVAL:FILE, COUNT from 1 to 65535, "
                             "INTERVAL in seconds up to 86400.\n");
        return std::nullopt;
    }
    startUp.record = recording;
    return startUp;
}

int RunShell(const StartUp& startUp, const std::function<void(Shell&)>& started) {
    // Declared before the shell, which is built with a reference to it, so it is destroyed after
    // the shell.
    toolkit::QtDialogs dialogs;
    Shell shell(dialogs, startUp.shell);
    dialogs.setParent(&shell.mainPanel());
    // Connected before InitProgram, so that a stop signal during the start-up is handled too.
    com232::OnStopSignals(shell, [&shell] { shell.EndOnStopSignal(); });
    shell.InitProgram(); // closing the main panel ends the event loop
    ActOnStartUp(shell, startUp);
    if (started)
        started(shell);
    // A quit asked for before exec() would not end a loop that starts later, so the loop is not
    // entered then.
    if (!shell.quitRequested())
        QApplication::exec();
    shell.Shutdown();
    return 0;
}

void ActOnStartUp(Shell& shell, const StartUp& startUp) {
    if (!startUp.review.isEmpty())
        shell.session().OpenReview(startUp.review);
    if (!startUp.replay.isEmpty())
        QTimer::singleShot(0, &shell, [&shell, path = startUp.replay] {
            if (shell.quitRequested())
                return;
            shell.page<record::RecorderPageController>().PlayReplay(path);
        });
    // The link is looked at here, once, and not again when the timer fires.
    if (startUp.go && shell.session().linkOk())
        QTimer::singleShot(0, &shell.commands(), &CommandBar::CBF_ButtonGo);
    // The recording is copied into the lambda, as it runs after this function has returned.
    if (startUp.record && shell.session().linkOk())
        QTimer::singleShot(0, &shell, [&shell, recording = *startUp.record] {
            if (shell.quitRequested())
                return; // the program is ending: no new record file
            shell.page<record::RecorderPageController>().RecordFromCommandLine(
                recording.file, recording.count, recording.interval);
        });
}

} // namespace app

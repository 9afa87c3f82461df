// A stop signal (SIGTERM, SIGINT) ends the program whatever is open: the real
// popup an operation waits on is cancelled, later popups answer at once, the
// settings are written once and the event loop ends; another signal, even
// after the shutdown, adds nothing.
#include "shell_fixture.h"

#include "config/ui/parameter_page.h"
#include "support/popup_watch.h"
#include "support/window_close.h"
#include "toolkit/qt_dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSpinBox>

TEST(StopSignal, CancelsTheRealPopupAnOperationWaitsOnAndEndsTheProgram) {
    QTemporaryDir dir;
    app::StartOptions options;
    options.programDir = dir.path();
    options.settingsDir = dir.path();
    options.connectAtStart = false;
    toolkit::QtDialogs dialogs;
    app::Shell shell(dialogs, options);
    dialogs.setParent(&shell.mainPanel());
    shell.InitProgram();

    bool messageReturned = false;
    int laterAnswer = -1;
    bool settingsBeforeSignal = true;
    QTimer::singleShot(0, &shell, [&] {
        shell.busy().RunExclusive([&] {
            // As the recorder ends a recording.
            dialogs.Message(QStringLiteral("INFO!"), QStringLiteral("File has been saved!"));
            messageReturned = true;
            // A question after the signal gets its "no" without waiting.
            laterAnswer = dialogs.Confirm(QStringLiteral("ATTENTION!"),
                                          QStringLiteral("Do you really want to reset the "
                                                         "table?"));
        });
    });
    testsupport::PopupWatch watch([&](QDialog&) {
        settingsBeforeSignal = QFileInfo::exists(shell.panelSettingsPath());
        shell.EndOnStopSignal();
    });
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    EXPECT_FALSE(watch.hung);
    EXPECT_EQ(watch.titles, std::vector<QString>{QStringLiteral("INFO!")});
    EXPECT_TRUE(messageReturned);
    EXPECT_EQ(laterAnswer, 0);
    EXPECT_FALSE(settingsBeforeSignal);
    EXPECT_TRUE(QFileInfo::exists(shell.panelSettingsPath()));
    EXPECT_TRUE(shell.quitRequested());
    EXPECT_FALSE(shell.mainPanel().isVisible());
    EXPECT_TRUE(shell.mainPanel().go->isEnabled()) << "the operation returned";
    shell.Shutdown();
}

TEST_F(ShellTest, ARepeatedStopSignalWritesTheSettingsOnce) {
    StartShell();
    bool writtenByTheFirst = false;
    QTimer::singleShot(0, shell.get(), [&] {
        shell->busy().RunExclusive([&] {
            shell->EndOnStopSignal();
            writtenByTheFirst = QFile::remove(shell->panelSettingsPath());
            shell->EndOnStopSignal();
            QCoreApplication::processEvents();
            shell->EndOnStopSignal();
        });
    });
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    EXPECT_TRUE(writtenByTheFirst);
    EXPECT_FALSE(QFileInfo::exists(shell->panelSettingsPath())) << "written a second time";
    EXPECT_TRUE(dialogs.closedAll);
    // One more while the program shuts down and after it.
    shell->EndOnStopSignal();
    shell->Shutdown();
    shell->EndOnStopSignal();
    EXPECT_FALSE(QFileInfo::exists(shell->panelSettingsPath()));
}

// Once the program ends no new operation starts: GO (F11) after the signal
// leaves the link alone.
TEST_F(ShellTest, NoOperationStartsAfterAStopSignal) {
    StartShell();
    shell->EndOnStopSignal();
    bool goStarted = false;
    QObject::connect(&shell->busy(), &toolkit::BusyState::stateChanged,
                     [&](bool busy, bool) { goStarted = goStarted || busy; });
    shell->mainPanel().go->click();
    EXPECT_FALSE(goStarted);
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
}

// Changes not yet sent do not hold a stop signal up: no question, also when
// the close box's question is open as the signal arrives.
TEST(StopSignal, EndsWithUnsentChangesWithoutAQuestion) {
    for (const bool questionOpen : {false, true}) {
        SCOPED_TRACE(questionOpen ? "close question open" : "no popup open");
        QTemporaryDir dir;
        app::StartOptions options;
        options.programDir = dir.path();
        options.settingsDir = dir.path();
        options.connectAtStart = false;
        toolkit::QtDialogs dialogs;
        app::Shell shell(dialogs, options);
        dialogs.setParent(&shell.mainPanel());
        shell.InitProgram();
        auto& parameters = shell.page<config::ParameterPageController>().view();
        parameters.average->setValue(parameters.average->value() + 1);
        ASSERT_TRUE(shell.session().unsentChanges());

        testsupport::PopupWatch watch([&](QDialog&) { shell.EndOnStopSignal(); });
        QTimer::singleShot(0, &shell, [&] {
            if (questionOpen)
                testsupport::CloseLikeWindowManager(shell.mainPanel());
            else
                shell.EndOnStopSignal();
        });
        EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
        EXPECT_FALSE(watch.hung);
        EXPECT_EQ(watch.titles.size(), questionOpen ? 1u : 0u);
        EXPECT_TRUE(shell.quitRequested());
        EXPECT_FALSE(shell.mainPanel().isVisible());
        EXPECT_TRUE(QFileInfo::exists(shell.panelSettingsPath()));
        shell.Shutdown();
        QCoreApplication::processEvents();
    }
}

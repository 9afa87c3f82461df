// The shell offscreen: button dimming, the fault report's screen effects,
// child panels, help popups, keys, closing.
#include "shell_fixture.h"

#include "app/ui/state_indicator.h"
#include "link/link_messages.h"
#include "record/answering_line.h"
#include "teach/ui/teach_page_controller.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

// Reads the box on the communication page, not the session's log behind it, so a check also covers
// the way from log to screen. It needs StartShell first, since shell is null until then.
QString ShellTest::StatusBoxText() const {
    return shell->page<app::CommunicationController>().view().statusBox->toPlainText();
}

namespace {
// Filled by position in states() below. All the fields are bool, so a changed order here still
// compiles and silently swaps the meaning of the checks.
struct ButtonStates {
    bool send, go, connect, baudSelector, changeBaud, accept, registered;
};
} // namespace

// Walks one shell through three SetButtonsDimmed calls in a row, so the later checks build on what
// the earlier calls left behind.
TEST_F(ShellTest, SetButtonsDimmedStates) {
    StartShell();
    auto& main = shell->mainPanel();
    auto& com = shell->page<app::CommunicationController>().view();
    QPushButton pageButton;
    // pageButton belongs to no page, so it can only follow the dimming through this registration.
    shell->busy().Register(&pageButton); // another page's exchange button
    com.SetLinkButtonsEnabled(true);     // as after a good connect

    // Takes a snapshot, not a live view: s has to be assigned again after each SetButtonsDimmed
    // call, or the checks look at the old states.
    auto states = [&] {
        return ButtonStates{main.send->isEnabled(),          main.go->isEnabled(),
                            com.connectButton->isEnabled(),  com.baudrate->isEnabled(),
                            com.changeBaudrate->isEnabled(), com.accept->isEnabled(),
                            pageButton.isEnabled()};
    };
    shell->busy().SetButtonsDimmed(false, true);
    auto s = states();
    // With || inside EXPECT_FALSE, one button left enabled is enough to fail; the && inside
    // EXPECT_TRUE further down likewise fails on one dimmed button.
    EXPECT_FALSE(s.send || s.go || s.connect || s.baudSelector || s.changeBaud || s.registered);
    EXPECT_FALSE(main.get->isEnabled() || main.ram->isEnabled() || main.file->isEnabled());
    EXPECT_FALSE(com.hwInfoFile->isEnabled());
    EXPECT_TRUE(s.accept) << "SetButtonsDimmed never touches accept";

    // Ending the dimming does not bring back the earlier states: change baud rate and the hardware
    // info button were enabled before the first call and stay dimmed here.
    shell->busy().SetButtonsDimmed(false, false);
    s = states();
    EXPECT_TRUE(s.send && s.go && s.connect && s.baudSelector && s.registered);
    EXPECT_FALSE(s.changeBaud) << "only a connect enables change baud rate again";
    EXPECT_FALSE(com.hwInfoFile->isEnabled());

    // The second argument asks for dimming as in the first call; the first argument now exempts
    // SEND, GET and the memory buttons, while GO, CONNECT and the registered button still go dim.
    shell->busy().SetButtonsDimmed(true, true); // GO: SEND and GET only set flags
    s = states();
    EXPECT_TRUE(s.send && main.get->isEnabled() && main.eeprom->isEnabled());
    EXPECT_FALSE(s.go || s.connect || s.registered);
    EXPECT_TRUE(main.stop->isEnabled()) << "STOP is never dimmed";
}

TEST_F(ShellTest, LinkReportScreenEffectsTwiceInARow) {
    StartShell();
    // The link buttons and GoRunning are switched on by hand, so that finding them off at the end
    // proves the reports did it and not the start state.
    shell->page<app::CommunicationController>().view().SetLinkButtonsEnabled(true);
    shell->session().flags().GoRunning = true;
    shell->session().link().ReportLinkError(QString::fromLatin1(com232::Text::BadHeader));
    shell->session().link().ReportLinkError(QString::fromLatin1(com232::Text::Timeout));
    // The box collects both reports, each followed by an empty line, while the status field
    // checked next holds just the later one, without the line ends.
    EXPECT_EQ(StatusBoxText(),
              QString::fromLatin1(com232::Text::BadHeader) + QStringLiteral("\n\n") +
                  QString::fromLatin1(com232::Text::Timeout) + QStringLiteral("\n\n"));
    EXPECT_EQ(shell->page<measure::DataPanelController>().view().statusField->text(),
              QStringLiteral("TIMEOUT!"));
    EXPECT_EQ(shell->mainPanel().tabs->currentIndex(),
              shell->TabOf<app::CommunicationController>());
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_FALSE(shell->page<app::CommunicationController>().view().accept->isEnabled());
    EXPECT_FALSE(shell->page<app::CommunicationController>().view().changeBaudrate->isEnabled());
    EXPECT_FALSE(shell->page<app::CommunicationController>().view().hwInfoFile->isEnabled());
}

TEST_F(ShellTest, SwitchingToTheCommunicationPageEndsALoopAndDimsTheLinkButtons) {
    StartShell();
    auto& tabs = *shell->mainPanel().tabs;
    // Starts on a page that is neither of the two tested, because QTabWidget signals a change only
    // when the index really differs.
    tabs.setCurrentIndex(shell->TabOf<teach::TeachPageController>());
    shell->page<app::CommunicationController>().view().SetLinkButtonsEnabled(true);
    shell->session().flags().GoRunning = true;
    // The counter-check: moving to the recorder page leaves GoRunning set, so it is the
    // communication page and not just any tab change that ends the loop.
    tabs.setCurrentIndex(shell->TabOf<record::RecorderPageController>());
    EXPECT_TRUE(shell->session().flags().GoRunning);
    tabs.setCurrentIndex(shell->TabOf<app::CommunicationController>());
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_FALSE(shell->page<app::CommunicationController>().view().accept->isEnabled());
}

TEST_F(ShellTest, StartUpPagesAndChildPanels) {
    StartShell();
    auto& main = shell->mainPanel();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("KALVORO3-Scope V4.0"));
    EXPECT_EQ(main.tabs->currentIndex(), shell->TabOf<config::ParameterPageController>());
    EXPECT_FALSE(main.tabs->isTabVisible(shell->TabOf<service::OffsetPageController>()));
    // These are the tabs inside the data panel, a different control from the main tabs checked
    // above.
    EXPECT_EQ(shell->page<measure::DataPanelController>().view().tabs->currentIndex(),
              measure::DataPage::View2D)
        << "the colour view the default 2D mode shows";
    EXPECT_EQ(shell->pages().ChildPanel(pages::ChildPanel::Data).geometry().topLeft(),
              QPoint(286, 63));

    using pages::ChildPanel;
    // kinds and names run in parallel: entry i of one belongs to entry i of the other, so a new
    // panel needs its place in both.
    const ChildPanel kinds[] = {ChildPanel::Data,           ChildPanel::SignalGraph,
                                ChildPanel::MeanValueTeach, ChildPanel::GraphTeach,
                                ChildPanel::Review,         ChildPanel::Quality};
    const char* const names[] = {"DATAP", "GRAPHP", "TEACHP1", "TEACHP2", "REVIEWP", "QUALITYP"};
    // Shows each panel in turn and looks at all six every time. With n = 1 the signal graph must
    // be visible and the data panel, i = 0, hidden again.
    for (std::size_t n = 0; n < std::size(kinds); ++n) {
        shell->pages().ShowChildPanel(kinds[n]);
        for (std::size_t i = 0; i < std::size(kinds); ++i) {
            const QWidget& panel = shell->pages().ChildPanel(kinds[i]);
            EXPECT_EQ(panel.isVisible(), n == i) << "shown " << n << " panel " << i;
            EXPECT_EQ(panel.objectName(), QLatin1String(names[i]));
        }
    }
}

TEST_F(ShellTest, RightClickShowsHelpAndFunctionKeysPressTheCommandButtons) {
    StartShell();
    QTest::mouseClick(shell->page<app::CommunicationController>().view().connectButton,
                      Qt::RightButton);
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("INFO!"));
    EXPECT_EQ(dialogs.popups[0].text, QStringLiteral("Try to connect sensor."));
    QTest::mouseClick(shell->mainPanel().stop, Qt::RightButton);
    // The popup from the first click is still in the list, so the newest one is read from the
    // back.
    EXPECT_EQ(dialogs.popups.back().text,
              QStringLiteral("Stops data transfer from sensor to PC. \n\nShortcut Key: F12. "));

    auto& main = shell->mainPanel();
    // A key shortcut works only in the active window, and activation may arrive later through the
    // event loop, hence the wait before the key is sent.
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    shell->session().flags().GoRunning = true;
    QTest::keyClick(&main, Qt::Key_F12);
    EXPECT_FALSE(shell->session().flags().GoRunning) << "F12 presses STOP";
}

TEST_F(ShellTest, RightDoubleClickRestoresTheDefaultSize) {
    StartShell();
    auto& main = shell->mainPanel();
    main.resize(1000, 700);
    QTest::mouseDClick(&main, Qt::RightButton, {}, QPoint(5, 300));
    EXPECT_EQ(main.size(), QSize(790, 548));
}

TEST_F(ShellTest, SelectMemKeepsExactlyOneTarget) {
    StartShell();
    auto& main = shell->mainPanel();
    EXPECT_EQ(shell->session().memoryTarget(), config::Memory::Ram);
    QTest::mouseClick(main.eeprom, Qt::LeftButton);
    EXPECT_EQ(shell->session().memoryTarget(), config::Memory::Eeprom);
    // A plain checkable button would switch off at the second click and leave no target chosen.
    QTest::mouseClick(main.eeprom, Qt::LeftButton);
    EXPECT_TRUE(main.eeprom->isChecked()) << "clicking the one that is on leaves it on";
    EXPECT_FALSE(main.ram->isChecked() || main.file->isChecked());
    QTest::mouseClick(main.file, Qt::LeftButton);
    EXPECT_EQ(shell->session().memoryTarget(), config::Memory::File);
}

TEST_F(ShellTest, ClosingClearsGoRunningWritesOnceAndTwoClosesWriteTheSameFile) {
    StartShell();
    shell->page<app::CommunicationController>().view().panelId->setText(QStringLiteral("LINE 3"));
    shell->session().flags().GoRunning = true;
    shell->mainPanel().close();
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_TRUE(shell->quitRequested());
    const QString path = shell->panelSettingsPath();
    // A file that cannot be opened reads as empty; the search for the PANEL ID line below
    // therefore also proves that the file was written.
    auto readAll = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray first = readAll();
    EXPECT_TRUE(first.contains("PANEL ID: = \"LINE 3\"\r\n"));

    // A second close event while the program is leaving writes nothing more.
    QFile::rename(path, path + QStringLiteral(".first"));
    // With the file moved away, any further write would create it anew under its old name. It is
    // moved back afterwards because the next run loads it.
    shell->mainPanel().close();
    EXPECT_FALSE(QFile::exists(path));
    QFile::rename(path + QStringLiteral(".first"), path);

    // The next run, closed without changes, writes the same bytes.
    shell->Shutdown();
    // Uses the same folder, so this shell reads what the first one saved. StartShell builds the
    // new shell before the old one is destroyed, which is why the old one is shut down first.
    StartShell();
    EXPECT_EQ(shell->page<app::CommunicationController>().view().panelId->text(),
              QStringLiteral("LINE 3"));
    shell->mainPanel().close();
    EXPECT_EQ(readAll(), first);
}

// A question opened during GO halts the loop behind it (its wait is under
// the popup's): the foot line says GO is paused while it waits, and running
// again once it is answered.
TEST_F(ShellTest, AQuestionDuringGoShowsGoPausedUntilItIsAnswered) {
    StartShell();
    // Plays the sensor's side of the link; as no connect takes place, LinkOk is set by hand.
    recordtest::AnsweringLine line(shell->session().link());
    shell->session().flags().LinkOk = true;
    const auto footLine = [this] {
        return shell->mainPanel()
            .findChild<app::StateIndicator*>(QStringLiteral("stateIndicator"))
            ->plainText();
    };
    QString duringQuestion, afterQuestion;
    // Runs while the popup is open, the one moment at which the paused text can be read.
    dialogs.whileOpen = [&](const testsupport::Popup&) { duringQuestion = footLine(); };
    // The replies drive the test: at number 3 RESET TABLE is clicked and its question opens inside
    // the running loop, at 5 the foot line is read again, at 6 STOP is clicked. Each call still
    // pushes a frame, so the loop gets its answer in every case.
    line.answer = [&](std::uint8_t order, std::uint16_t, int number) {
        if (number == 3) // RESET TABLE asks first
            QTest::mouseClick(shell->page<teach::TeachPageController>().controls().resetTable,
                              Qt::LeftButton);
        if (number == 5)
            afterQuestion = footLine();
        if (number == 6)
            QTest::mouseClick(shell->mainPanel().stop, Qt::LeftButton);
        line.line->push(testsupport::Frame(order, 0, recordtest::FrameData(100)));
    };
    // The loop runs inside this click, so everything the two callbacks collect is ready when it
    // returns. Both must be set before it.
    QTest::mouseClick(shell->mainPanel().go, Qt::LeftButton);
    // Stops the test here if no question came, since front() on an empty list is undefined.
    ASSERT_FALSE(dialogs.popups.empty()) << "RESET TABLE asked nothing";
    EXPECT_EQ(dialogs.popups.front().text,
              QStringLiteral("Do you really want to reset the table?"));
    EXPECT_TRUE(duringQuestion.contains(QStringLiteral("GO PAUSED: A QUESTION WAITS FOR YOU")))
        << duringQuestion.toStdString();
    EXPECT_TRUE(afterQuestion.contains(QStringLiteral("\u25B6 GO RUNNING")))
        << afterQuestion.toStdString();
    EXPECT_FALSE(afterQuestion.contains(QStringLiteral("PAUSED")));
}

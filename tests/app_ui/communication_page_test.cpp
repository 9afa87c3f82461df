// The communication page: on its own page over a measurement session, the
// dimming rules, the recent servers, the text fields that refuse what one
// byte cannot hold, and the status box showing the session's status log (the
// link's reports and steps in their order); in the shell, the protocol
// switch, a typed server connected to and the settings it reads and writes.
#include "shell_fixture.h"
#include "support/session_context.h"
#include "support/sim_process.h"
#include "support/typed_text.h"

#include "link/link_messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <chrono>

namespace {

class CommunicationPageTest : public ::testing::Test {
protected:
    app::CommunicationPage& view() { return controller.view(); }
    QString Box() { return controller.view().statusBox->toPlainText(); }

    testsupport::SessionContext<> env{std::chrono::milliseconds(200)};
    QWidget page;
    app::CommunicationController controller{env.context, page};
};

} // namespace

TEST_F(CommunicationPageTest, ChangedSettingsNeedANewConnectBeforeAccept) {
    auto& com = controller.view();
    struct Case {
        const char* control;
        std::function<void()> change;
        bool accept, changeBaud, hwInfo;
    };
    const Case cases[] = {
        {"protocol",
         [&] {
             com.protocol->setCurrentIndex(1);
             Q_EMIT com.protocol->activated(1);
         },
         false, false, false},
        {"COM port", [&] { Q_EMIT com.comPort->activated(0); }, false, false, false},
        {"baud rate", [&] { Q_EMIT com.baudrate->activated(2); }, false, true, true},
        {"server",
         [&] {
             com.server->setEditText(QStringLiteral("10.0.0.1"));
             Q_EMIT com.server->lineEdit()->returnPressed();
         },
         false, true, true},
        {"port",
         [&] {
             com.portNumber->setText(QStringLiteral("4001"));
             com.portNumber->setModified(true);
             Q_EMIT com.portNumber->editingFinished();
         },
         false, true, true},
    };
    for (const auto& c : cases) {
        com.SetLinkButtonsEnabled(true);
        c.change();
        EXPECT_EQ(com.accept->isEnabled(), c.accept) << c.control;
        EXPECT_EQ(com.changeBaudrate->isEnabled(), c.changeBaud) << c.control;
        EXPECT_EQ(com.hwInfoFile->isEnabled(), c.hwInfo) << c.control;
    }
}

TEST_F(CommunicationPageTest, RecentServersMostRecentFirstAtMostTen) {
    auto& com = controller.view();
    auto enter = [&](const QString& server) {
        com.server->setEditText(server);
        Q_EMIT com.server->lineEdit()->returnPressed();
    };
    for (int i = 1; i <= 3; ++i)
        enter(QStringLiteral("host%1").arg(i));
    enter(QStringLiteral("host1"));
    EXPECT_EQ(com.RecentServers(), (QStringList{QStringLiteral("host1"), QStringLiteral("host3"),
                                                QStringLiteral("host2")}));
    for (int i = 4; i <= 12; ++i)
        enter(QStringLiteral("host%1").arg(i));
    const QStringList list = com.RecentServers();
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.front(), QStringLiteral("host12"));
    EXPECT_FALSE(list.contains(QStringLiteral("host2"))) << "the oldest was pushed out";
    EXPECT_EQ(com.server->currentText(), QStringLiteral("host12"));
}

// The texts of the settings file are one byte per character: a character
// that one byte cannot hold is refused where it is typed, the field and what
// it sets keep their text, and the operator is told which character it was.
TEST_F(CommunicationPageTest, SettingsTextFieldsRefuseWhatOneByteCannotHold) {
    auto& com = controller.view();
    struct Case {
        const char* name;
        QLineEdit* field;
        std::function<QString()> stored;
    };
    const Case cases[] = {
        {"PANEL ID", com.panelId, [&] { return env.session.settings().PanelId; }},
        {"server", com.server->lineEdit(), [&] { return com.ComSettingsFromControls().server; }},
        {"port", com.portNumber, [&] { return com.ComSettingsFromControls().portText; }},
    };
    const QString kept = QStringLiteral(u"Gr\u00FCn\u20AC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.dialogs.popups.clear();
        c.field->clear();
        testsupport::Type(*c.field, QStringLiteral("Gr"));
        testsupport::Type(*c.field, QStringLiteral(u"\u00FC"));
        testsupport::Type(*c.field, QStringLiteral(u"n\u20AC"));
        ASSERT_EQ(c.field->text(), kept);
        EXPECT_EQ(c.stored(), kept);

        testsupport::Type(*c.field, QStringLiteral(u"\u03A9"));
        QCoreApplication::processEvents(); // the message follows the refused key
        testsupport::Type(*c.field, QStringLiteral(u"x\u4E2D")); // pasted at once: refused whole
        QCoreApplication::processEvents();

        EXPECT_EQ(c.field->text(), kept);
        EXPECT_EQ(c.stored(), kept);
        ASSERT_EQ(env.dialogs.popups.size(), 2u);
        const QString named[] = {QStringLiteral(u"\"\u03A9\" (U+03A9)"),
                                 QStringLiteral(u"\"\u4E2D\" (U+4E2D)")};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(env.dialogs.popups[i].kind, QStringLiteral("message"));
            EXPECT_EQ(env.dialogs.popups[i].title, QStringLiteral("ATTENTION!"));
            EXPECT_TRUE(env.dialogs.popups[i].text.startsWith(
                QStringLiteral("The character ") + named[i] + QStringLiteral(" cannot be stored")))
                << env.dialogs.popups[i].text.toStdString();
        }
    }
}

// The box shows the session's status log: what it held when the page was
// built, then every text appended and the clearing.
TEST_F(CommunicationPageTest, TheStatusBoxShowsTheStatusLogFromItsFirstText) {
    session::StatusLog& log = env.session.statusLog();
    log.Append(QStringLiteral("TRY TO CONNECT!\n"));
    QWidget latePage;
    app::CommunicationController late{env.context, latePage};
    const auto lateBox = [&] { return late.view().statusBox->toPlainText(); };
    EXPECT_EQ(lateBox(), QStringLiteral("TRY TO CONNECT!\n"));
    EXPECT_EQ(Box(), QStringLiteral("TRY TO CONNECT!\n"));
    log.Append(QStringLiteral("KALVORO3 SIM V4.0\n\n"));
    EXPECT_EQ(lateBox(), QStringLiteral("TRY TO CONNECT!\nKALVORO3 SIM V4.0\n\n"));
    EXPECT_EQ(Box(), lateBox());
    log.Clear();
    EXPECT_TRUE(lateBox().isEmpty());
    EXPECT_TRUE(Box().isEmpty());
    log.Append(QStringLiteral("TIMEOUT!\n\n"));
    EXPECT_EQ(Box(), QStringLiteral("TIMEOUT!\n\n"));
}

// A fault report: its text and an empty line in the box, the buttons that
// need a working link dimmed, the page asked to the front.
TEST_F(CommunicationPageTest, ALinkFaultIsToldDimsTheLinkButtonsAndBringsThePage) {
    view().SetLinkButtonsEnabled(true);
    QSignalSpy wanted(&controller, &pages::PageController::pageWanted);
    env.session.link().ReportLinkError(QString::fromLatin1(com232::Text::BadHeader));
    EXPECT_EQ(Box(), QString::fromLatin1(com232::Text::BadHeader) + QStringLiteral("\n\n"));
    EXPECT_FALSE(view().accept->isEnabled());
    EXPECT_FALSE(view().changeBaudrate->isEnabled());
    EXPECT_FALSE(view().hwInfoFile->isEnabled());
    ASSERT_EQ(wanted.count(), 1);
    EXPECT_EQ(wanted.at(0).at(0).value<QWidget*>(), &page);
}

// CONNECT to a port nothing listens on: the first step, the link's report
// and the plain line of why, in this order, and the page usable again.
TEST_F(CommunicationPageTest, AFailedConnectShowsItsStepsTheReportAndWhyInOrder) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    view().protocol->setCurrentIndex(1);
    Q_EMIT view().protocol->activated(1);
    view().server->setEditText(QStringLiteral("127.0.0.1"));
    view().portNumber->setText(QString::number(port));
    QSignalSpy reports(&env.session, &session::Session::linkErrorReported);
    QSignalSpy failures(&env.session, &session::Session::connectFailed);
    QTest::mouseClick(view().connectButton, Qt::LeftButton);
    ASSERT_EQ(reports.count(), 1);
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(Box(), QString::fromLatin1(com232::Text::TryToConnect) + QStringLiteral("\n") +
                         reports.at(0).at(0).toString() + QStringLiteral("\n\n") +
                         failures.at(0).at(0).toString() + QStringLiteral("\n\n"));
    EXPECT_EQ(Box(), env.session.statusLog().text());
    EXPECT_FALSE(env.session.linkOk());
    EXPECT_FALSE(env.busy.busy());
    EXPECT_TRUE(view().connectButton->isEnabled());
}

// The shell shows the controls of the protocol the settings hold.
TEST_F(ShellTest, ProtocolSwitchShowsOneTransportsControls) {
    StartShell();
    auto& com = shell->page<app::CommunicationController>().view();
    // isVisibleTo asks whether a control would show if the page did, so the result does not depend
    // on the page being in front.
    auto serialShown = [&] {
        return com.comPort->isVisibleTo(&com) && com.baudrate->isVisibleTo(&com) &&
               com.changeBaudrate->isVisibleTo(&com);
    };
    auto tcpShown = [&] {
        return com.server->isVisibleTo(&com) && com.portNumber->isVisibleTo(&com);
    };
    EXPECT_TRUE(serialShown());
    EXPECT_FALSE(tcpShown());
    com.protocol->setCurrentIndex(1);
    Q_EMIT com.protocol->activated(1);
    EXPECT_TRUE(tcpShown());
    // The controls are asked one by one: serialShown() is already false when a single one of them
    // is hidden, which would let the other stay on screen unnoticed.
    EXPECT_FALSE(com.comPort->isVisibleTo(&com) || com.changeBaudrate->isVisibleTo(&com));
}

// A server typed without Enter is entered when the operator leaves the box or
// presses CONNECT, which connects to it; one not typed again is not moved.
TEST_F(ShellTest, ATypedServerIsEnteredByLeavingTheBoxOrByConnect) {
    testsupport::SimProcess sim;
    ASSERT_TRUE(sim.ok());
    StartShell();
    auto& com = shell->page<app::CommunicationController>().view();
    com.protocol->setCurrentIndex(1);
    Q_EMIT com.protocol->activated(1);
    com.SetRecentServers({QStringLiteral("old")});
    // Key events go through the line edit as an operator's typing does, unlike setEditText. The
    // field is cleared first because the keys add to the text already there.
    auto type = [&](const QString& text) {
        com.server->lineEdit()->clear();
        QTest::keyClicks(com.server->lineEdit(), text);
    };
    type(QStringLiteral("typed1"));
    Q_EMIT com.server->lineEdit()->editingFinished(); // focus left the box
    EXPECT_EQ(com.RecentServers(), (QStringList{QStringLiteral("typed1"), QStringLiteral("old")}));

    // Neither Enter nor editingFinished is sent by the test this time: the click on CONNECT has to
    // enter the server before the link is opened, or the connection would go to the earlier one.
    type(QStringLiteral("127.0.0.1"));
    com.portNumber->setText(QString::number(sim.tcpPort()));
    QTest::mouseClick(com.connectButton, Qt::LeftButton);
    EXPECT_EQ(com.RecentServers(), (QStringList{QStringLiteral("127.0.0.1"),
                                                QStringLiteral("typed1"), QStringLiteral("old")}));
    EXPECT_TRUE(shell->session().flags().LinkOk) << "connected to the typed server";

    // Index 2 is "old", the last of the three, so a wrong move to the front would show in the
    // check below.
    com.server->setCurrentIndex(2); // picked, not typed: CONNECT leaves the order
    Q_EMIT com.server->lineEdit()->editingFinished();
    EXPECT_EQ(com.RecentServers().front(), QStringLiteral("127.0.0.1"));
}

TEST_F(ShellTest, MissingSettingsFileGivesTheDefaultsAndATypedDeviceIsKept) {
    StartShell();
    const auto settings =
        shell->page<app::CommunicationController>().view().ComSettingsFromControls();
    EXPECT_EQ(settings.protocol, com232::Rs232);
    EXPECT_EQ(settings.baudIndex, 4);
    EXPECT_TRUE(settings.server.isEmpty());
    EXPECT_EQ(settings.portText, QStringLiteral("10001"));

    // Baud index 1 differs from the default 4 checked above, so the round trip cannot pass with
    // the controls left untouched.
    com232::ComSettings pty;
    pty.serialDevice = QStringLiteral("/dev/pts/77");
    pty.baudIndex = 1;
    shell->page<app::CommunicationController>().view().SetComSettings(pty);
    const auto back = shell->page<app::CommunicationController>().view().ComSettingsFromControls();
    EXPECT_EQ(back.serialDevice, QStringLiteral("/dev/pts/77"));
    EXPECT_EQ(back.baudIndex, 1);
    // ComPortNumberOf gives 0 for a device that is not listed; the settings read from the controls
    // must still carry a port number of at least 1.
    EXPECT_GE(back.comPort, 1);
}

// Settings given on the command line are for that run: the settings file
// keeps its own until the operator accepts them or picks others.
TEST_F(ShellTest, CommandLineSettingsAreStoredOnlyWhenAccepted) {
    com232::ComSettings given;
    given.protocol = com232::TcpIp;
    given.server = QStringLiteral("127.0.0.1");
    given.portText = QStringLiteral("4567");
    StartShell(given);
    auto& page = shell->page<app::CommunicationController>().view();
    ASSERT_EQ(page.ComSettingsFromControls().server, QStringLiteral("127.0.0.1"));
    const auto stored = [this] { return session::LoadComSettings(shell->panelSettingsPath()); };

    shell->SavePanelSettings();
    EXPECT_EQ(stored().protocol, com232::Rs232) << "the run's settings are not the file's";
    EXPECT_TRUE(stored().server.isEmpty());

    page.accept->setEnabled(true); // as after a connect
    QTest::mouseClick(page.accept, Qt::LeftButton);
    EXPECT_EQ(stored().protocol, com232::TcpIp);
    EXPECT_EQ(stored().server, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored().portText, QStringLiteral("4567"));
}

// Without settings given, what the page shows at the end is stored.
TEST_F(ShellTest, TheShownSettingsAreStoredWithoutCommandLineSettings) {
    StartShell();
    auto& page = shell->page<app::CommunicationController>().view();
    com232::ComSettings typed;
    typed.protocol = com232::TcpIp;
    typed.server = QStringLiteral("10.1.2.3");
    page.SetComSettings(typed);
    shell->SavePanelSettings();
    EXPECT_EQ(session::LoadComSettings(shell->panelSettingsPath()).server,
              QStringLiteral("10.1.2.3"));
}

// A COM name gives its own number even when it is not listed. Another device gives its place in
// the list counted from 1, so the second entry is 2, and 0 means not found.
TEST(ComPortNumber, WindowsNamesAndListedPlaces) {
    const QStringList listed{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
    EXPECT_EQ(app::ComPortNumberOf(QStringLiteral("COM7"), listed), 7);
    EXPECT_EQ(app::ComPortNumberOf(QStringLiteral("/dev/ttyUSB0"), listed), 2);
    EXPECT_EQ(app::ComPortNumberOf(QStringLiteral("/dev/pts/3"), listed), 0);
}

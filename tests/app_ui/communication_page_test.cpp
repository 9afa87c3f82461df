// The communication page: dimming rules, recent servers, protocol switch and
// the settings it reads and writes.
#include "shell_fixture.h"
#include "support/sim_process.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Any of these changes disables ACCEPT. A new protocol or COM port also disables the baud rate
// change and the hardware info file, while a new baud rate, server or port leaves those two
// enabled.
TEST_F(ShellTest, ChangedSettingsNeedANewConnectBeforeAccept) {
    StartShell();
    auto& com = shell->page<app::CommunicationController>().view();
    struct Case {
        const char* control;
        std::function<void()> change;
        bool accept, changeBaud, hwInfo;
    };
    // Qt does not emit activated, returnPressed or editingFinished when a program sets a value, so
    // each case emits the signal an operator's action would cause.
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
             // Has to follow setText, which clears the modified flag; with it set, the field looks
             // typed in when editingFinished arrives.
             com.portNumber->setModified(true);
             Q_EMIT com.portNumber->editingFinished();
         },
         false, true, true},
    };
    for (const auto& c : cases) {
        // The cases share one view, so the buttons are enabled again first; what is disabled
        // afterwards comes from this change and not from the case before.
        com.SetLinkButtonsEnabled(true);
        c.change();
        EXPECT_EQ(com.accept->isEnabled(), c.accept) << c.control;
        EXPECT_EQ(com.changeBaudrate->isEnabled(), c.changeBaud) << c.control;
        EXPECT_EQ(com.hwInfoFile->isEnabled(), c.hwInfo) << c.control;
    }
}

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

TEST_F(ShellTest, RecentServersMostRecentFirstAtMostTen) {
    StartShell();
    auto& com = shell->page<app::CommunicationController>().view();
    auto enter = [&](const QString& server) {
        com.server->setEditText(server);
        Q_EMIT com.server->lineEdit()->returnPressed();
    };
    for (int i = 1; i <= 3; ++i)
        enter(QStringLiteral("host%1").arg(i));
    // Entering a known server moves it instead of adding it twice: host3, host2, host1 becomes
    // host1, host3, host2.
    enter(QStringLiteral("host1"));
    EXPECT_EQ(com.RecentServers(), (QStringList{QStringLiteral("host1"), QStringLiteral("host3"),
                                                QStringLiteral("host2")}));
    // Nine more names make twelve, two over the limit. host11 pushes out host2 and host12 pushes
    // out host3, which leaves host12 down to host4 and then host1, saved by having been entered
    // again.
    for (int i = 4; i <= 12; ++i)
        enter(QStringLiteral("host%1").arg(i));
    const QStringList list = com.RecentServers();
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.front(), QStringLiteral("host12"));
    EXPECT_FALSE(list.contains(QStringLiteral("host2"))) << "the oldest was pushed out";
    EXPECT_EQ(com.server->currentText(), QStringLiteral("host12"));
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

// The texts of the settings file are one byte per character: a character
// that one byte cannot hold is refused where it is typed, the field and what
// it sets keep their text, and the operator is told which character it was.
TEST_F(ShellTest, SettingsTextFieldsRefuseWhatOneByteCannotHold) {
    StartShell();
    auto& com = shell->page<app::CommunicationController>().view();
    struct Case {
        const char* name;
        QLineEdit* field;
        // Reads back what the field sets: the session's settings for the PANEL ID, the view's
        // communication settings for server and port.
        std::function<QString()> stored;
    };
    const Case cases[] = {
        {"PANEL ID", com.panelId, [&] { return shell->session().settings().PanelId; }},
        {"server", com.server->lineEdit(), [&] { return com.ComSettingsFromControls().server; }},
        {"port", com.portNumber, [&] { return com.ComSettingsFromControls().portText; }},
    };
    // Both special characters must be accepted. The euro sign, U+20AC, lies outside Latin-1, so a
    // test for code points up to U+00FF would wrongly refuse it.
    const QString kept = QStringLiteral(u"Gr\u00FCn\u20AC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.popups.clear();
        c.field->clear();
        Type(*c.field, QStringLiteral("Gr"));
        Type(*c.field, QStringLiteral(u"\u00FC"));
        Type(*c.field, QStringLiteral(u"n\u20AC"));
        ASSERT_EQ(c.field->text(), kept);
        EXPECT_EQ(c.stored(), kept);

        Type(*c.field, QStringLiteral(u"\u03A9"));
        QCoreApplication::processEvents();          // the message follows the refused key
        Type(*c.field, QStringLiteral(u"x\u4E2D")); // pasted at once: refused whole
        QCoreApplication::processEvents();

        EXPECT_EQ(c.field->text(), kept);
        EXPECT_EQ(c.stored(), kept);
        // One message for each refused input, counted per field because the list is cleared at the
        // start of the case. The loop below indexes both entries, hence the ASSERT.
        ASSERT_EQ(dialogs.popups.size(), 2u);
        // In the order of the refusals. The second message names U+4E2D and not the x before it,
        // which one byte could hold.
        const QString named[] = {QStringLiteral(u"\"\u03A9\" (U+03A9)"),
                                 QStringLiteral(u"\"\u4E2D\" (U+4E2D)")};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(dialogs.popups[i].kind, QStringLiteral("message"));
            EXPECT_EQ(dialogs.popups[i].title, QStringLiteral("ATTENTION!"));
            EXPECT_TRUE(dialogs.popups[i].text.startsWith(
                QStringLiteral("The character ") + named[i] + QStringLiteral(" cannot be stored")))
                << dialogs.popups[i].text.toStdString();
        }
    }
}

// A COM name gives its own number even when it is not listed. Another device gives its place in
// the list counted from 1, so the second entry is 2, and 0 means not found.
TEST(ComPortNumber, WindowsNamesAndListedPlaces) {
    const QStringList listed{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
    EXPECT_EQ(app::ComPortNumberOf(QStringLiteral("COM7"), listed), 7);
    EXPECT_EQ(app::ComPortNumberOf(QStringLiteral("/dev/ttyUSB0"), listed), 2);
    EXPECT_EQ(app::ComPortNumberOf(QStringLiteral("/dev/pts/3"), listed), 0);
}

// The shell offscreen: button dimming, the fault report's screen effects,
// child panels, help popups, keys, closing.
#include "shell_fixture.h"

#include "link/link_messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace Page = app::Page;

QString ShellTest::StatusBoxText() const {
    return shell->comPage().statusBox->toPlainText();
}

namespace {
struct ButtonStates {
    bool send, go, connect, baudSelector, changeBaud, accept, registered;
};
} // namespace

TEST_F(ShellTest, SetButtonsDimmedStates) {
    StartShell();
    auto& main = shell->mainPanel();
    auto& com = shell->comPage();
    QPushButton pageButton;
    shell->busy().Register(&pageButton); // another page's exchange button
    com.SetLinkButtonsEnabled(true);     // as after a good connect

    auto states = [&] {
        return ButtonStates{main.send->isEnabled(),          main.go->isEnabled(),
                            com.connectButton->isEnabled(),  com.baudrate->isEnabled(),
                            com.changeBaudrate->isEnabled(), com.accept->isEnabled(),
                            pageButton.isEnabled()};
    };
    shell->SetButtonsDimmed(0, 1);
    auto s = states();
    EXPECT_FALSE(s.send || s.go || s.connect || s.baudSelector || s.changeBaud || s.registered);
    EXPECT_FALSE(main.get->isEnabled() || main.ram->isEnabled() || main.file->isEnabled());
    EXPECT_FALSE(com.hwInfoFile->isEnabled());
    EXPECT_TRUE(s.accept) << "SetButtonsDimmed never touches accept";

    shell->SetButtonsDimmed(0, 0);
    s = states();
    EXPECT_TRUE(s.send && s.go && s.connect && s.baudSelector && s.registered);
    EXPECT_FALSE(s.changeBaud) << "only a connect enables change baud rate again";
    EXPECT_FALSE(com.hwInfoFile->isEnabled());

    shell->SetButtonsDimmed(1, 1); // GO: SEND and GET only set flags
    s = states();
    EXPECT_TRUE(s.send && main.get->isEnabled() && main.eeprom->isEnabled());
    EXPECT_FALSE(s.go || s.connect || s.registered);
    EXPECT_TRUE(main.stop->isEnabled()) << "STOP is never dimmed";
}

TEST_F(ShellTest, LinkReportScreenEffectsTwiceInARow) {
    StartShell();
    shell->comPage().SetLinkButtonsEnabled(true);
    shell->session().flags().GoRunning = true;
    shell->session().link().ReportLinkError(QString::fromLatin1(com232::Text::BadHeader));
    shell->session().link().ReportLinkError(QString::fromLatin1(com232::Text::Timeout));
    EXPECT_EQ(StatusBoxText(),
              QString::fromLatin1(com232::Text::BadHeader) + QStringLiteral("\n\n") +
                  QString::fromLatin1(com232::Text::Timeout) + QStringLiteral("\n\n"));
    EXPECT_EQ(shell->data().view().statusField->text(), QStringLiteral("TIMEOUT!"));
    EXPECT_EQ(shell->mainPanel().tabs->currentIndex(), Page::Communication);
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_FALSE(shell->comPage().accept->isEnabled());
    EXPECT_FALSE(shell->comPage().changeBaudrate->isEnabled());
    EXPECT_FALSE(shell->comPage().hwInfoFile->isEnabled());
}

TEST_F(ShellTest, SwitchingToTheCommunicationPageEndsALoopAndDimsTheLinkButtons) {
    StartShell();
    auto& tabs = *shell->mainPanel().tabs;
    tabs.setCurrentIndex(Page::Teach);
    shell->comPage().SetLinkButtonsEnabled(true);
    shell->session().flags().GoRunning = true;
    tabs.setCurrentIndex(Page::Recorder);
    EXPECT_TRUE(shell->session().flags().GoRunning);
    tabs.setCurrentIndex(Page::Communication);
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_FALSE(shell->comPage().accept->isEnabled());
}

TEST_F(ShellTest, StartUpPagesAndChildPanels) {
    StartShell();
    auto& main = shell->mainPanel();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("KALVORO3-Scope V4.0"));
    EXPECT_EQ(main.tabs->currentIndex(), Page::Parameters);
    EXPECT_FALSE(main.tabs->isTabVisible(Page::Offset));
    EXPECT_EQ(shell->data().view().tabs->currentIndex(), measure::DataPage::View2D)
        << "the colour view the default 2D mode shows";
    EXPECT_EQ(shell->childPanel(1).geometry().topLeft(), QPoint(286, 63));

    QWidget* panels[] = {&shell->childPanel(1), &shell->childPanel(2), &shell->childPanel(3),
                         &shell->childPanel(4)};
    for (int n = 0; n <= 5; ++n) {
        shell->ShowChildPanel(n);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(panels[i]->isVisible(), n == i + 1) << "n " << n << " panel " << i;
    }
}

TEST_F(ShellTest, RightClickShowsHelpAndFunctionKeysPressTheCommandButtons) {
    StartShell();
    QTest::mouseClick(shell->comPage().connectButton, Qt::RightButton);
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("INFO!"));
    EXPECT_EQ(dialogs.popups[0].text, QStringLiteral("Try to connect sensor."));
    QTest::mouseClick(shell->mainPanel().stop, Qt::RightButton);
    EXPECT_EQ(dialogs.popups.back().text,
              QStringLiteral("Stops data transfer from sensor to PC. \n\nShortcut Key: F12. "));

    auto& main = shell->mainPanel();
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
    QTest::mouseClick(main.eeprom, Qt::LeftButton);
    EXPECT_TRUE(main.eeprom->isChecked()) << "clicking the one that is on leaves it on";
    EXPECT_FALSE(main.ram->isChecked() || main.file->isChecked());
    QTest::mouseClick(main.file, Qt::LeftButton);
    EXPECT_EQ(shell->session().memoryTarget(), config::Memory::File);
}

TEST_F(ShellTest, ClosingClearsGoRunningWritesOnceAndTwoClosesWriteTheSameFile) {
    StartShell();
    shell->comPage().panelId->setText(QStringLiteral("LINE 3"));
    shell->session().flags().GoRunning = true;
    shell->mainPanel().close();
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_TRUE(shell->quitRequested());
    const QString path = shell->panelSettingsPath();
    auto readAll = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray first = readAll();
    EXPECT_TRUE(first.contains("PANEL ID: = \"LINE 3\"\r\n"));

    // A second close event while the program is leaving writes nothing more.
    QFile::rename(path, path + QStringLiteral(".first"));
    shell->mainPanel().close();
    EXPECT_FALSE(QFile::exists(path));
    QFile::rename(path + QStringLiteral(".first"), path);

    // The next run, closed without changes, writes the same bytes.
    shell->Shutdown();
    StartShell();
    EXPECT_EQ(shell->comPage().panelId->text(), QStringLiteral("LINE 3"));
    shell->mainPanel().close();
    EXPECT_EQ(readAll(), first);
}

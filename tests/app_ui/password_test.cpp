// Service access: the password popup and the offset page.
#include "service/ui/calibration_page_controller.h"
#include "service/ui/offset_page_controller.h"
#include "shell_fixture.h"

#include "app/service_password.h"
#include "app/settings_location.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {
const char* kWrong = "Wrong password. \nPlease try again.";

// A Qt message handler is a plain function and cannot carry an object, so CollectMessage hands the
// log lines over through this global. Every OutputCapture clears and reads the same list, so no
// two may be live at once.
QStringList gQtMessages;
void CollectMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    gQtMessages << text;
}

// Everything the process writes to stdout and stderr, and every Qt log
// message, while it lives.
class OutputCapture {
public:
    // The flushes come before dup2, so that text still buffered from earlier goes to the real
    // stdout and stderr and not into the capture. dup keeps a second descriptor to each real
    // output, for Finish to put back.
    OutputCapture() {
        file_.open();
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = dup(1);
        savedErr_ = dup(2);
        dup2(file_.handle(), 1);
        dup2(file_.handle(), 2);
        gQtMessages.clear();
        previous_ = qInstallMessageHandler(CollectMessage);
    }
    // Stops capturing; what was written and logged.
    QString Finish() {
        // The flushes run while descriptors 1 and 2 still lead to the file, so buffered text lands
        // in it; after the dup2 calls it would go to the real outputs and be missed. Call this
        // once per capture, as it closes the saved descriptors.
        qInstallMessageHandler(previous_);
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        close(savedOut_);
        close(savedErr_);
        // The descriptors made by dup2 share their file position with file_, which stands behind
        // the last byte written. A second QFile has its own position and reads from the start.
        QFile written(file_.fileName());
        written.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(written.readAll()) + gQtMessages.join(QLatin1Char('\n'));
    }

private:
    QTemporaryFile file_;
    int savedOut_ = -1;
    int savedErr_ = -1;
    QtMessageHandler previous_ = nullptr;
};
} // namespace

TEST_F(ShellTest, ServicePasswordOpensTheOffsetPage) {
    StartShell();
    auto& popup = shell->passwordPanel();
    auto& tabs = *shell->mainPanel().tabs;
    QTest::mouseDClick(&shell->page<service::CalibrationPageController>().decoration(),
                       Qt::LeftButton);
    EXPECT_FALSE(popup.isVisible()) << "only a right double click opens it";
    QTest::mouseDClick(&shell->page<service::CalibrationPageController>().decoration(),
                       Qt::RightButton);
    ASSERT_TRUE(popup.isVisible());
    EXPECT_TRUE(popup.field->text().isEmpty());
    EXPECT_EQ(popup.field->echoMode(), QLineEdit::Password);
    QTest::keyClicks(popup.field, QStringLiteral("abc"));
    EXPECT_EQ(popup.field->displayText(), QStringLiteral("***")) << "every character shows as *";
    popup.field->clear();
    EXPECT_EQ(popup.field->maxLength(), 20);

    // A trailing space, a capital letter and an empty entry: the comparison neither trims nor
    // ignores case, and an empty field counts as a wrong try.
    for (const char* wrong : {"tavrik ", "Tavrik", ""}) {
        // Emptied in every round, so that a size of 1 means one popup for this try and not a sum
        // over the tries.
        dialogs.popups.clear();
        popup.field->setText(QString::fromLatin1(wrong));
        QTest::keyClick(popup.field, Qt::Key_Return);
        ASSERT_EQ(dialogs.popups.size(), 1u) << wrong;
        EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(dialogs.popups[0].text, QString::fromLatin1(kWrong));
        EXPECT_TRUE(popup.isVisible()) << "the popup stays for another try";
        EXPECT_TRUE(popup.field->text().isEmpty());
        EXPECT_FALSE(tabs.isTabVisible(shell->TabOf<service::OffsetPageController>()));
    }

    popup.field->setText(QStringLiteral("tavrik"));
    QTest::keyClick(popup.field, Qt::Key_Return);
    EXPECT_TRUE(tabs.isTabVisible(shell->TabOf<service::OffsetPageController>()));
    EXPECT_EQ(tabs.currentIndex(), shell->TabOf<service::OffsetPageController>());
    EXPECT_FALSE(popup.isVisible());

    // Open again: empty field.
    popup.field->setText(QStringLiteral("left over"));
    // The text was set while the popup was hidden, so an empty field now shows that opening clears
    // it, not only a finished try.
    QTest::mouseDClick(&shell->page<service::CalibrationPageController>().decoration(),
                       Qt::RightButton);
    EXPECT_TRUE(popup.field->text().isEmpty());
    popup.reject(); // the close box
    EXPECT_EQ(tabs.currentIndex(), shell->TabOf<service::OffsetPageController>())
        << "closing the popup changes no page";

    // Closing the page locks it again: its tab disappears and the parameter page comes to the
    // front.
    QTest::mouseClick(&shell->page<service::OffsetPageController>().closeButton(), Qt::LeftButton);
    EXPECT_FALSE(tabs.isTabVisible(shell->TabOf<service::OffsetPageController>()));
    EXPECT_EQ(tabs.currentIndex(), shell->TabOf<config::ParameterPageController>());
}

TEST_F(ShellTest, ClosingThePasswordPopupChangesNothing) {
    StartShell();
    auto& tabs = *shell->mainPanel().tabs;
    // The shell starts on another page, so the index checked below shows that the popup left the
    // operator's page alone.
    tabs.setCurrentIndex(shell->TabOf<service::CalibrationPageController>());
    QTest::mouseDClick(&shell->page<service::CalibrationPageController>().decoration(),
                       Qt::RightButton);
    shell->passwordPanel().reject();
    EXPECT_FALSE(shell->passwordPanel().isVisible());
    EXPECT_EQ(tabs.currentIndex(), shell->TabOf<service::CalibrationPageController>());
    EXPECT_FALSE(tabs.isTabVisible(shell->TabOf<service::OffsetPageController>()));
    EXPECT_TRUE(dialogs.popups.empty());
}

// The service password, a wrong entry and the stored hash (or its salt and
// key) never reach stdout, stderr, the Qt log, a popup or a file other than
// the installation file.
TEST_F(ShellTest, ServicePasswordAndItsHashAreNeverPrintedOrLogged) {
    // The two entries differ only in the case of the last letter. The searches below respect case,
    // so a hit names the entry that got out.
    const QByteArray password = "Kx7-service";
    const QByteArray wrong = "Kx7-servicE";
    const QString stored =
        app::HashServicePassword(password, QByteArray(16, 's'), app::kMinPasswordIterations);
    const QString installation = app::InstallationSettingsPath(dir.path());
    // Written before StartShell, into the folder the shell gets as its program and settings
    // folder, so the password tried below is the one in force.
    ASSERT_TRUE(app::WriteServicePasswordHash(installation, stored));
    QStringList secrets{QString::fromLatin1(password), QString::fromLatin1(wrong), stored};
    // mid(2) drops the first two fields: a string of the form a$b$c$d would add c and d. A part
    // printed alone would not match the whole string.
    secrets << stored.split(QLatin1Char('$')).mid(2); // salt and key on their own

    // The capture spans the start, both entries, the shutdown and the destruction of the shell, so
    // output from any of these is searched.
    OutputCapture capture;
    StartShell();
    auto& popup = shell->passwordPanel();
    // The wrong entry goes first, because the right one hides the popup and changes the page.
    for (const QByteArray& entry : {wrong, password}) {
        QTest::mouseDClick(&shell->page<service::CalibrationPageController>().decoration(),
                           Qt::RightButton);
        popup.field->setText(QString::fromLatin1(entry));
        QTest::keyClick(popup.field, Qt::Key_Return);
    }
    // Shows that the right password was accepted; otherwise the searches would say nothing about a
    // successful entry.
    EXPECT_TRUE(
        shell->mainPanel().tabs->isTabVisible(shell->TabOf<service::OffsetPageController>()));
    shell->Shutdown(); // writes the panel settings
    // Destroyed before Finish, so that output from the destructors is captured too. TearDown copes
    // with the empty pointer.
    shell.reset();
    const QString output = capture.Finish();

    QString shown;
    for (const auto& shownPopup : dialogs.popups)
        shown += shownPopup.title + shownPopup.text;
    for (const QString& secret : secrets) {
        EXPECT_FALSE(output.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(shown.contains(secret)) << secret.toStdString();
        for (const QFileInfo& file : QDir(dir.path()).entryInfoList(QDir::Files)) {
            // Compared as absolute paths, so that a different spelling of the same path still
            // excludes the installation file.
            if (file.absoluteFilePath() == QFileInfo(installation).absoluteFilePath())
                continue;
            QFile content(file.absoluteFilePath());
            ASSERT_TRUE(content.open(QIODevice::ReadOnly));
            EXPECT_FALSE(content.readAll().contains(secret.toLatin1()))
                << secret.toStdString() << " in " << file.fileName().toStdString();
        }
    }
}

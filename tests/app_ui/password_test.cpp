// Service access: the password popup and the offset page.
#include "shell_fixture.h"
#include "service/ui/calibration_page_controller.h"
#include "service/ui/offset_page_controller.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {
const char* kWrong = "Wrong password. \nPlease try again.";
}

TEST_F(ShellTest, ServicePasswordOpensTheOffsetPage) {
    StartShell();
    auto& popup = shell->passwordPanel();
    auto& tabs = *shell->mainPanel().tabs;
    QTest::mouseDClick(&shell->calibration().decoration(), Qt::LeftButton);
    EXPECT_FALSE(popup.isVisible()) << "only a right double click opens it";
    QTest::mouseDClick(&shell->calibration().decoration(), Qt::RightButton);
    ASSERT_TRUE(popup.isVisible());
    EXPECT_TRUE(popup.field->text().isEmpty());
    EXPECT_EQ(popup.field->echoMode(), QLineEdit::Password);
    QTest::keyClicks(popup.field, QStringLiteral("abc"));
    EXPECT_EQ(popup.field->displayText(), QStringLiteral("***")) << "every character shows as *";
    popup.field->clear();
    EXPECT_EQ(popup.field->maxLength(), 20);

    for (const char* wrong : {"tavrik ", "Tavrik", ""}) {
        dialogs.popups.clear();
        popup.field->setText(QString::fromLatin1(wrong));
        QTest::keyClick(popup.field, Qt::Key_Return);
        ASSERT_EQ(dialogs.popups.size(), 1u) << wrong;
        EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(dialogs.popups[0].text, QString::fromLatin1(kWrong));
        EXPECT_TRUE(popup.isVisible()) << "the popup stays for another try";
        EXPECT_TRUE(popup.field->text().isEmpty());
        EXPECT_FALSE(tabs.isTabVisible(app::Page::Offset));
    }

    popup.field->setText(QStringLiteral("tavrik"));
    QTest::keyClick(popup.field, Qt::Key_Return);
    EXPECT_TRUE(tabs.isTabVisible(app::Page::Offset));
    EXPECT_EQ(tabs.currentIndex(), app::Page::Offset);
    EXPECT_FALSE(popup.isVisible());

    // Open again: empty field.
    popup.field->setText(QStringLiteral("left over"));
    QTest::mouseDClick(&shell->calibration().decoration(), Qt::RightButton);
    EXPECT_TRUE(popup.field->text().isEmpty());
    popup.reject(); // the close box
    EXPECT_EQ(tabs.currentIndex(), app::Page::Offset) << "closing the popup changes no page";

    QTest::mouseClick(&shell->offset().closeButton(), Qt::LeftButton);
    EXPECT_FALSE(tabs.isTabVisible(app::Page::Offset));
    EXPECT_EQ(tabs.currentIndex(), app::Page::Parameters);
}

TEST_F(ShellTest, ClosingThePasswordPopupChangesNothing) {
    StartShell();
    auto& tabs = *shell->mainPanel().tabs;
    tabs.setCurrentIndex(app::Page::Calibration);
    QTest::mouseDClick(&shell->calibration().decoration(), Qt::RightButton);
    shell->passwordPanel().reject();
    EXPECT_FALSE(shell->passwordPanel().isVisible());
    EXPECT_EQ(tabs.currentIndex(), app::Page::Calibration);
    EXPECT_FALSE(tabs.isTabVisible(app::Page::Offset));
    EXPECT_TRUE(dialogs.popups.empty());
}

// Changes the panels hold but the sensor has not, against the simulator:
// every kind of change shows the mark beside SEND, GET, CONNECT and closing
// the window ask before they discard them, and only a SEND the sensor took
// (or a read from it) clears the mark.
#include "config/parameter_file.h"
#include "config/ui/group_page.h"
#include "config/ui/parameter_page.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"
#include "support/window_close.h"
#include "support/word_cells.h"
#include "teach/ui/graph_teach_panel.h"
#include "teach/ui/mean_value_panel.h"
#include "teach/ui/teach_grid.h"
#include "toolkit/unsent_question.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Follows changes from the panels to the sensor through a shell connected to a simulator. Marked()
// reads the mark and checks it against the session, NewOrders() returns what the simulator logged
// since the previous call, and LastQuestion() finds the last confirm popup, so a test can tell
// whether a step asked, sent or read. Answers for the scripted dialogs have to be set before the
// click that opens them. Start() comes first in each test and stores the sensor's model, which
// later comparisons use as the unchanged state.
constexpr int kEditedRow = 2;

class ScopeUnsentChanges : public ::testing::Test {
protected:
    // Takes the options by value because the log options are appended to them; a test passes its
    // own, such as a fault to simulate, in front.
    void Start(QStringList simOptions = {}) {
        log = dir.filePath(QStringLiteral("orders.log"));
        sim = std::make_unique<testsupport::SimProcess>(simOptions << QStringLiteral("--log-orders")
                                                                   << log);
        ASSERT_TRUE(sim->ok());
        shell =
            std::make_unique<app::Shell>(dialogs, testsupport::ScopeOptions(dir, sim->tcpPort()));
        shell->InitProgram();
        ASSERT_TRUE(shell->session().flags().LinkOk);
        sensor = shell->session().model();
        // Each test relies on starting unmarked, or a later mark could not be put down to its own
        // change.
        ASSERT_FALSE(Marked()) << "the panels show what the sensor holds";
    }
    void TearDown() override {
        if (shell)
            shell->Shutdown();
        QCoreApplication::processEvents();
    }
    // Orders the simulator received since the last call, without frames.
    QStringList NewOrders() {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QStringList all =
            QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Only the lines past the last position are returned: with 5 seen and 7 in the log, the
        // last 2 come back and seen becomes 7. Calling it without using the result therefore skips
        // what came before.
        QStringList fresh = all.mid(seen);
        seen = all.size();
        return fresh;
    }
    // The mark as the operator sees it.
    bool Marked() {
        app::MainPanel& main = shell->mainPanel();
        // isVisibleTo() asks whether the mark would show if the main window did, so the answer
        // does not depend on the window being on the screen.
        const bool shown = main.unsentMark->isVisibleTo(&main);
        EXPECT_EQ(shown, shell->session().unsentChanges());
        EXPECT_EQ(main.unsentMark->text(), QStringLiteral("UNSENT CHANGES"));
        return shown;
    }
    config::ParameterPage& parameters() {
        return shell->page<config::ParameterPageController>().view();
    }
    // AVERAGE typed and confirmed with Enter.
    void EnterAverage(int value) {
        QSpinBox& average = *parameters().average;
        average.selectAll();
        QTest::keyClicks(&average, QString::number(value));
        QTest::keyClick(&average, Qt::Key_Return);
        ASSERT_EQ(average.value(), value);
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The question last asked, or an empty text.
    QString LastQuestion() const {
        // Searches from the newest popup back and passes over other kinds, so a message shown
        // after the question does not hide it.
        for (auto it = dialogs.popups.rbegin(); it != dialogs.popups.rend(); ++it) {
            if (it->kind == QStringLiteral("confirm"))
                return it->title + QLatin1Char('|') + it->text;
        }
        return {};
    }
    static QString Question(toolkit::Discarding what) {
        // Same form as LastQuestion(), title and text joined by a bar, so one comparison covers
        // both.
        return QStringLiteral("ATTENTION!|") + toolkit::UnsentChangesQuestion(what);
    }

    QTemporaryDir dir;
    QString log;
    qsizetype seen = 0;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
    config::ConfigurationModel sensor; // as read at the start
};

} // namespace

// Each kind of change is marked; GET asks first, "no" keeps the change and
// reads nothing, "yes" reads the sensor and the mark goes.
TEST_F(ScopeUnsentChanges, EveryKindOfChangeIsMarkedAndGetAsksBeforeDiscardingIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString file = dir.filePath(QStringLiteral("other.ini"));
    config::ConfigurationModel other = sensor;
    other.word(config::Word::Integral) = sensor.word(config::Word::Integral) == 7 ? 8 : 7;
    ASSERT_TRUE(config::SaveParameterFile(file, other));

    auto& teachPage = shell->page<teach::TeachPageController>();
    teachPage.rowField().setValue(kEditedRow);
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"parameter AVERAGE", [&] { EnterAverage(sensor.word(config::Word::Average) + 3); }},
        {"GROUP cell",
         [&] {
             auto& groups = *shell->page<config::GroupPageController>().view().groupTable;
             const int value = groups.Value(kEditedRow, 0) == 3 ? 4 : 3;
             EXPECT_EQ(testsupport::EnterIntoCell(groups, kEditedRow, 0, QString::number(value)),
                       value);
         }},
        {"TEACH cell",
         [&] {
             auto& grid = teachPage.grid();
             const int value = grid.Word(kEditedRow, 1) + 50;
             EXPECT_EQ(testsupport::EnterIntoCell(grid, kEditedRow, 1, QString::number(value)),
                       value);
         }},
        {"TEACH DATA TO", [&] { Click(teachPage.controls().teachDataTo); }},
        {"MEAN TEACH",
         [&] {
             shell->pages().ShowChildPanel(pages::ChildPanel::MeanValueTeach);
             Click(shell->page<teach::MeanValuePanelController>().view().teach);
         }},
        {"GRAPH TEACH",
         [&] {
             shell->pages().ShowChildPanel(pages::ChildPanel::GraphTeach);
             Click(shell->page<teach::GraphTeachPanelController>().view().teach);
         }},
        {"parameter FILE loaded",
         [&] {
             Click(shell->mainPanel().file);
             dialogs.fileAnswers.push_back({1, file});
             Click(shell->mainPanel().get);
             EXPECT_EQ(parameters().integral->value(), other.word(config::Word::Integral));
             Click(shell->mainPanel().ram);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        NewOrders();
        dialogs.popups.clear();
        change.make();
        ASSERT_TRUE(Marked());
        EXPECT_TRUE(NewOrders().isEmpty()) << "a change alone sends nothing";

        // "No": nothing is read, the change stays.
        const config::ConfigurationModel changed = shell->session().model();
        dialogs.confirmAnswers = {0};
        Click(shell->mainPanel().get);
        EXPECT_EQ(LastQuestion(), Question(toolkit::Discarding::Get));
        EXPECT_TRUE(NewOrders().isEmpty());
        EXPECT_TRUE(Marked());
        EXPECT_EQ(shell->session().model(), changed);

        // "Yes": the sensor's parameters replace it.
        dialogs.confirmAnswers = {1};
        Click(shell->mainPanel().get);
        EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0"}));
        EXPECT_FALSE(Marked());
        EXPECT_EQ(shell->session().model(), sensor);
        shell->pages().ShowChildPanel(pages::ChildPanel::Data);
    }
}

TEST_F(ScopeUnsentChanges, AChangeUndoneIsNoChangeAndNoneIsAskedAbout) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const int average = sensor.word(config::Word::Average);
    EnterAverage(average + 1);
    EXPECT_TRUE(Marked());
    // The mark follows from comparing values, not from whether a field was touched: with 10 in the
    // sensor, 11 sets it and 10 again clears it.
    EnterAverage(average);
    EXPECT_FALSE(Marked()) << "the panels hold what the sensor holds";
    dialogs.popups.clear();
    Click(shell->mainPanel().get);
    EXPECT_TRUE(dialogs.popups.empty()) << "nothing to lose, nothing asked";
}

TEST_F(ScopeUnsentChanges, ConnectBaudrateChangeAndHardwareFileAskBeforeReadingTheSensor) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto& com = shell->page<app::CommunicationController>().view();
    auto& teachPage = shell->page<teach::TeachPageController>();
    teachPage.rowField().setValue(kEditedRow);
    Click(teachPage.controls().teachDataTo);
    const config::ConfigurationModel taught = shell->session().model();
    // If the row already held the taught data, nothing would be unsent and no button would ask.
    ASSERT_NE(taught, sensor);
    ASSERT_TRUE(Marked());
    NewOrders();

    // "No" to each button that reads the sensor into the panels: nothing
    // goes to the sensor, the taught row stays.
    const std::pair<QAbstractButton*, toolkit::Discarding> readers[] = {
        {com.connectButton, toolkit::Discarding::Connect},
        {com.changeBaudrate, toolkit::Discarding::Connect},
        {com.hwInfoFile, toolkit::Discarding::HardwareFile}};
    for (auto [button, what] : readers) {
        SCOPED_TRACE(button->text().toStdString());
        // A disabled button ignores the click, which would look like a missing question.
        ASSERT_TRUE(button->isEnabled());
        dialogs.popups.clear();
        dialogs.confirmAnswers = {0};
        Click(button);
        EXPECT_EQ(LastQuestion(), Question(what));
        EXPECT_EQ(dialogs.popups.size(), 1u) << "nothing but the question";
        EXPECT_TRUE(NewOrders().isEmpty()) << "nothing sent";
        EXPECT_TRUE(Marked());
        EXPECT_EQ(shell->session().model(), taught) << "the taught row stays";
    }

    dialogs.confirmAnswers = {1};
    Click(com.connectButton);
    // The first line is the handshake, then come the same two reads as for GET.
    EXPECT_EQ(NewOrders(), (QStringList{"7 0 0", "2 0 0", "2 2 0"}));
    EXPECT_FALSE(Marked());
    EXPECT_EQ(shell->session().model(), sensor);
}

TEST_F(ScopeUnsentChanges, SendClearsTheMarkOnlyWhenTheSensorTookIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    app::MainPanel& main = shell->mainPanel();
    EnterAverage(sensor.word(config::Word::Average) + 2);
    ASSERT_TRUE(Marked());

    // Saved to a parameter file: the sensor still holds the old value.
    Click(main.file);
    dialogs.fileAnswers.push_back({2, dir.filePath(QStringLiteral("saved.ini"))});
    Click(main.send);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("saved.ini"))));
    EXPECT_TRUE(Marked()) << "a file is not the sensor";

    Click(main.eeprom);
    NewOrders();
    Click(main.send);
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0", "1 0 34", "1 2 496", "2 0 0", "2 2 0",
                                        "3 0 0", "4 0 0", "2 0 0", "2 2 0"}));
    EXPECT_FALSE(Marked());

    // A closed dynamic window does not pass the sensor's plausibility check:
    // it takes its defaults instead, and the notice leaves the mark.
    Click(main.ram);
    parameters().dynWinLo->setValue(parameters().dynWinHi->value());
    ASSERT_TRUE(Marked());
    dialogs.confirmAnswers.push_back(0); // the failed send's set stays
    Click(main.send);
    ASSERT_FALSE(dialogs.popups.empty());
    EXPECT_TRUE(dialogs.popups.back().text.endsWith(QLatin1String("put the earlier set back?")));
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0", "1 0 34", "1 2 496", "2 0 0", "2 2 0"}));
    EXPECT_FALSE(shell->session().flags().LinkOk) << "the notice was reported";
    EXPECT_TRUE(Marked());

    // The sensor's answer to the table write is an error: the sensor does
    // not hold what the panels show.
    Start({QStringLiteral("--fault"), QStringLiteral("error1"), QStringLiteral("--fault-order"),
           QStringLiteral("1"), QStringLiteral("--fault-after"), QStringLiteral("1")});
    EnterAverage(sensor.word(config::Word::Average) + 1);
    Click(shell->mainPanel().send);
    EXPECT_FALSE(shell->session().flags().LinkOk) << "the fault was reported";
    EXPECT_TRUE(Marked()) << "a failed SEND leaves the mark";
}

TEST_F(ScopeUnsentChanges, ClosingAsksOnlyWhenSomethingWouldBeLost) {
    ASSERT_NO_FATAL_FAILURE(Start());
    app::MainPanel& main = shell->mainPanel();
    EnterAverage(sensor.word(config::Word::Average) + 4);

    dialogs.confirmAnswers = {0};
    testsupport::CloseLikeWindowManager(main);
    EXPECT_EQ(LastQuestion(), Question(toolkit::Discarding::Close));
    EXPECT_TRUE(main.isVisible()) << "the operator stays";
    EXPECT_FALSE(shell->quitRequested());
    // The settings file is written when the program ends, so its absence shows that the refused
    // close did not begin the shutdown.
    EXPECT_FALSE(QFileInfo::exists(shell->panelSettingsPath())) << "nothing ended";

    dialogs.confirmAnswers = {1};
    // Queued so that the close arrives inside the event loop started next; the quit it triggers is
    // what ends that loop, with code 0.
    QTimer::singleShot(0, [&main] { testsupport::CloseLikeWindowManager(main); });
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(shell->quitRequested());
    // The popups are not cleared in this test, so the count covers both closes and would also show
    // a popup from the start-up.
    EXPECT_EQ(dialogs.popups.size(), 2u) << "asked once each time";
}

TEST_F(ScopeUnsentChanges, ClosingWithoutChangesAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    dialogs.popups.clear();
    QTimer::singleShot(0, [this] { testsupport::CloseLikeWindowManager(shell->mainPanel()); });
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    EXPECT_TRUE(shell->quitRequested());
    // Covers other messages as well as the question: with nothing to lose, the close goes straight
    // through.
    EXPECT_TRUE(dialogs.popups.empty());
}

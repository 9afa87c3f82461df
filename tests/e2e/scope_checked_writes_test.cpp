// kalvoro3-scope's checked writes against the simulator: a failed SEND
// names its stage in the status box and on the foot line and asks whether to
// put the earlier set back; GET with FILE shows the file's differences from
// the sensor before the panels take it; GET from EEPROM says what RAM holds.
#include "app/ui/communication_page.h"
#include "app/ui/state_indicator.h"
#include "config/ui/parameter_page.h"
#include "sim/eeprom_file.h"
#include "support/ctl_rig.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/sensor_ram.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"

#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A named namespace: the test files share a translation unit in the unity build.
namespace scope_checked_writes_test {

// Clicks through the real application shell against a simulated sensor, with scripted answers in
// place of the dialogs, and checks what the user is told and what the sensor then holds. Start
// builds a new simulator and shell; a test sets a value on the parameter page, queues its answers,
// clicks SEND or GET and reads the status box, the foot line and the recorded popups. Answers have
// to be queued before the click that uses them. Power comes last in a test or a case, as it takes
// the link away from the shell.
const QString kQuestion = QStringLiteral("put the earlier set back?");

// Holds the simulator, the scripted dialogs and the shell that uses both, with helpers that read
// the program's state the way a user sees it.
class ScopeCheckedWrites : public ::testing::Test {
protected:
    // May be called again within a test. The old shell is shut down and destroyed before its
    // simulator and dialogs are replaced. The ASSERTs leave just this function, so callers wrap it
    // in ASSERT_NO_FATAL_FAILURE.
    void Start(QStringList simOptions = {}) {
        if (shell)
            shell->Shutdown();
        shell.reset();
        sim.reset();
        dialogs = testsupport::ScriptedDialogs{};
        // The simulator keeps its EEPROM in this file. Left in place, a set stored by an earlier
        // case would be the next one's starting point, and the expected 500 would no longer hold.
        QFile::remove(EepromPath());
        sim = std::make_unique<testsupport::SimProcess>(
            QStringList{QStringLiteral("--eeprom"), EepromPath()} << simOptions);
        ASSERT_TRUE(sim->ok());
        shell =
            std::make_unique<app::Shell>(dialogs, testsupport::ScopeOptions(dir, sim->tcpPort()));
        shell->InitProgram();
        // InitProgram makes the connection. Without a link the later clicks would fail for another
        // reason than the one tested, so the status text is printed here.
        ASSERT_TRUE(shell->session().flags().LinkOk) << StatusBox().toStdString();
    }
    // The shell may be missing when Start failed early. Events still queued are handled while the
    // members they may refer to are alive.
    void TearDown() override {
        if (shell)
            shell->Shutdown();
        QCoreApplication::processEvents();
    }
    QString EepromPath() const { return dir.filePath(QStringLiteral("eeprom.txt")); }
    QString StatusBox() {
        return shell->page<app::CommunicationController>().view().statusBox->toPlainText();
    }
    // The indicator is found by its type and object name, so the name here has to match the one
    // set in the main panel.
    QString FootLine() {
        return shell->mainPanel()
            .findChild<app::StateIndicator*>(QStringLiteral("stateIndicator"))
            ->plainText();
    }
    config::ParameterPage& Parameters() {
        return shell->page<config::ParameterPageController>().view();
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Counts just the confirm popups that end with the rollback question, so other popups of the
    // same run do not disturb the number.
    int Questions() const {
        return static_cast<int>(std::count_if(
            dialogs.popups.begin(), dialogs.popups.end(), [](const testsupport::Popup& p) {
                return p.kind == QLatin1String("confirm") && p.text.endsWith(kQuestion);
            }));
    }
    // POWER of set 0 as RAM and EEPROM hold it (the program's link is
    // taken over for the RAM read).
    std::pair<int, int> Power() {
        // RAM is asked for over the link and the EEPROM is read from the simulator's file, so both
        // values come from the sensor's side and not from the program's panels.
        config::ConfigurationModel ram;
        EXPECT_EQ(testsupport::ReadSensorRam(sim->tcpPort(), ram), 1);
        const sim::SensorMemory eeprom = sim::ParseEeprom(testsupport::ReadAll(EepromPath()));
        return {ram.word(config::Word::Power), eeprom.sets[0].block[config::Word::Power]};
    }

    // Members are destroyed in reverse order: the shell goes first, then the simulator and the
    // dialogs it worked with, and the folder with their files last.
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
};

// One failed SEND to the EEPROM: how the simulator fails, the answer to the question, and what
// must be shown and stored afterwards.
struct SendCase {
    const char* name;
    QStringList simOptions;
    int answer;         // to the question, when it is asked
    bool asked;         // something was written before the failure
    const char* status; // in the status box and on the foot line at the end
    int ramPower, eepromPower;
};

const QString kFault = QStringLiteral("--fault");
const QString kError = QStringLiteral("error1");
const QString kOrder = QStringLiteral("--fault-order");
const QString kAfter = QStringLiteral("--fault-after");

// POWER goes from 500 to 777. A fault on order 1 hits the parameter block, or the teach table when
// one order 1 may pass first; order 3 is the EEPROM store. The fault strikes once, so the writes
// that put the earlier set back succeed. With answer 0 the RAM keeps the 777 already written while
// the EEPROM stays at 500.
const SendCase kSendCases[] = {
    {"block write fails",
     {kFault, kError, kOrder, "1"},
     1,
     false,
     "NOT SENT, PARAMETER BLOCK FAILED: PARAMETER BLOCK NOT WRITTEN, TEACH TABLE NOT WRITTEN, "
     "EEPROM NOT STORED",
     500,
     500},
    {"table write fails, put back",
     {kFault, kError, kOrder, "1", kAfter, "1"},
     1,
     true,
     "ROLLED BACK, THE SENSOR HOLDS THE EARLIER SET",
     500,
     500},
    {"table write fails, kept",
     {kFault, kError, kOrder, "1", kAfter, "1"},
     0,
     true,
     "NOT SENT, TEACH TABLE FAILED: PARAMETER BLOCK WRITTEN, TEACH TABLE NOT WRITTEN, EEPROM NOT "
     "STORED",
     777,
     500},
    {"store fails, put back",
     {kFault, kError, kOrder, "3"},
     1,
     true,
     "ROLLED BACK, THE SENSOR HOLDS THE EARLIER SET",
     500,
     500},
    {"store fails, kept",
     {kFault, kError, kOrder, "3"},
     0,
     true,
     "NOT SENT, EEPROM STORE FAILED: PARAMETER BLOCK WRITTEN, TEACH TABLE WRITTEN, EEPROM NOT "
     "STORED",
     777,
     500},
    // The store changes INTEGRAL (word 16) of the earlier set as well.
    {"store changes a word, put back",
     {QStringLiteral("--store-changes-word"), "16"},
     1,
     true,
     "ROLLBACK FAILED, THE SENSOR DOES NOT HOLD THE EARLIER SET (1 WORD DIFFERS)",
     500,
     500},
};

TEST_F(ScopeCheckedWrites, AFailedSendNamesItsStageAndAsksWhetherToPutTheEarlierSetBack) {
    for (const SendCase& c : kSendCases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Start(c.simOptions));
        // Changes the page alone; the sensor still holds 500 until SEND is clicked.
        Parameters().power->setValue(777);
        // Chooses the EEPROM as the target, so that SEND goes on to the store after the two writes
        // to RAM.
        Click(shell->mainPanel().eeprom);
        // Queued for the first case too, where nothing was written and no question comes. Start
        // replaces the dialogs, so an unused answer does not reach the next case.
        dialogs.confirmAnswers.push_back(c.answer);

        Click(shell->mainPanel().send);

        EXPECT_EQ(Questions(), c.asked ? 1 : 0);
        EXPECT_TRUE(StatusBox().contains(QLatin1String(c.status))) << StatusBox().toStdString();
        EXPECT_TRUE(FootLine().contains(QLatin1String(c.status))) << FootLine().toStdString();
        // The check mark stands for a send that read back equal, so it must be missing after a
        // rollback as well, even though the sensor is in order then.
        EXPECT_FALSE(FootLine().contains(QStringLiteral("\u2714"))) << FootLine().toStdString();
        EXPECT_TRUE(shell->session().unsentChanges()) << "the panels still hold POWER 777";
        // Last in the case because it takes over the link; the next case starts with a new
        // simulator and shell.
        EXPECT_EQ(Power(), std::pair(c.ramPower, c.eepromPower));
    }
}

TEST_F(ScopeCheckedWrites, ASendThatReadBackEqualSaysSoAndAGetFromEepromSaysWhatRamHolds) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Sent to RAM alone, so the sensor ends up with 640 in RAM and 500 in the EEPROM. The GET
    // below has to bring back the 500 for the test to mean something.
    Parameters().power->setValue(640);
    Click(shell->mainPanel().send);
    EXPECT_TRUE(StatusBox().contains(QStringLiteral("SENT TO RAM, READ BACK EQUAL")));
    EXPECT_TRUE(FootLine().contains(QStringLiteral("\u2714 SENT TO RAM, READ BACK EQUAL")))
        << FootLine().toStdString();
    EXPECT_EQ(Questions(), 0);

    // Switches the source to the EEPROM. This GET loads the stored set into RAM, so the 640 sent
    // before is lost, and the program has to say so.
    Click(shell->mainPanel().eeprom);
    Click(shell->mainPanel().get);
    EXPECT_TRUE(StatusBox().contains(QStringLiteral("THE RAM NOW HOLDS THE EEPROM SET")))
        << StatusBox().toStdString();
    EXPECT_TRUE(FootLine().contains(QStringLiteral("READ FROM EEPROM INTO RAM")));
    EXPECT_EQ(Parameters().power->value(), 500);
    EXPECT_EQ(Power(), std::pair(500, 500)) << "GET from EEPROM loads it into RAM";
}

TEST_F(ScopeCheckedWrites, GetFromAFileShowsItsDifferencesFromTheSensorBeforeThePanelsTakeIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString file = dir.filePath(QStringLiteral("set.ini"));
    const auto got = testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                             {QStringLiteral("get"), QStringLiteral("--out"), file,
                                              QStringLiteral("--tcp"), sim->tcpTarget()});
    ASSERT_EQ(got.exitCode, 0) << got.err.toStdString();
    // The sensor's own set is kept unchanged beside the edited copies, since one case needs a file
    // without differences.
    const QByteArray own = testsupport::ReadAll(file);
    QByteArray bytes = own;
    bytes.replace("\r\nPOWER = 500\r\n", "\r\nPOWER = 777\r\n");
    bytes.replace("\r\nCALCULATION MODE = 0\r\n", "\r\nCALCULATION MODE = 1\r\n");
    // replace() changes the array it is called on, so a copy is made first and bytes stays as it
    // is for the other cases. The text put in gives the firmware name the prefix OLD.
    const QByteArray otherFirmware =
        QByteArray(bytes).replace("FIRMWARE: = \"", "FIRMWARE: = \"OLD ");
    // The sensor's own set with POWER given a second time: the first is read.
    const QByteArray twice =
        QByteArray(own).replace("\r\nPOWER = 500\r\n", "\r\nPOWER = 500\r\nPOWER = 900\r\n");
    // Clicked once before the loop: the choice of FILE stays on for the GET of each case.
    Click(shell->mainPanel().file);

    struct Case {
        const char* name;
        QByteArray content;
        int answer;  // to the list
        bool listed; // the list is shown
        int power;   // on the page afterwards
        bool firmwareNamed;
    };
    // The sensor holds POWER 500 and X Y INT - 2D all along.
    const Case cases[] = {
        {"cancelled", bytes, 0, true, 500, false},
        {"accepted", bytes, 1, true, 777, false},
        {"another firmware, cancelled", otherFirmware, 0, true, 777, true},
        {"the sensor's own set", own, 0, false, 500, false},
        {"a tag given twice", twice, 1, true, 500, false},
    };
    // The cases share one shell and their order counts: the third is cancelled and expects 777,
    // because that is what the second one put on the page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        // Removes the popups of the case before, so that the search below finds a list of this GET
        // or none.
        dialogs.popups.clear();
        dialogs.fileAnswers.push_back({1, file});
        dialogs.listAnswers.push_back(c.answer);
        Click(shell->mainPanel().get);

        const auto list = std::find_if(
            dialogs.popups.begin(), dialogs.popups.end(),
            [](const testsupport::Popup& p) { return p.kind == QLatin1String("list"); });
        EXPECT_EQ(Parameters().power->value(), c.power);
        if (!c.listed) {
            EXPECT_EQ(list, dialogs.popups.end());
            // No list was shown, so its answer is still queued. The next case would take this 0 in
            // place of its own 1 and be cancelled.
            dialogs.listAnswers.clear();
            continue;
        }
        // An ASSERT and not an EXPECT, because list is dereferenced from here on.
        ASSERT_NE(list, dialogs.popups.end());
        EXPECT_EQ(list->title, QStringLiteral("Parameter"));
        // The first POWER, 500, equals the sensor's, so the list has no differing word and shows
        // just the note on the repeated tag. The page must hold 500 and not 900.
        if (c.content == twice) {
            EXPECT_EQ(list->items, QStringList{QStringLiteral(
                                       "POWER in [PARAMETER] given twice: the first is taken")});
            continue;
        }
        EXPECT_EQ(list->items,
                  (QStringList{QStringLiteral("POWER: sensor 500, file 777"),
                               QStringLiteral("CALCMODE: sensor 0 (X Y INT - 2D), file 1 (s i "
                                              "M - 2D)")}));
        EXPECT_TRUE(list->text.startsWith(
            QStringLiteral("set.ini differs from the sensor's configuration in 2 words.")))
            << list->text.toStdString();
        // Compared with the flag in both directions: the sentence has to appear for the other
        // firmware and must be missing when the firmware is the sensor's own.
        EXPECT_EQ(
            list->text.contains(QStringLiteral("It was read from a sensor with firmware \"OLD ")),
            c.firmwareNamed)
            << list->text.toStdString();
    }
}

} // namespace scope_checked_writes_test

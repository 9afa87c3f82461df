// A value typed but not confirmed (no Enter, no Tab) counts, against the
// simulator: SEND (click or F9) sends it, and GET closes the edit and shows
// the sensor's value. One table: the field edited by the trigger pressed.
#include "config/parameter_transfer.h"
#include "config/ui/group_page.h"
#include "config/ui/parameter_page.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/sensor_ram.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"
#include "teach/ui/mean_value_panel.h"
#include "teach/ui/teach_grid.h"
#include "toolkit/unsent_question.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Leaves a value pending in one of five fields, fires one of three triggers and checks what
// reached the sensor and what the panels show. Each combination gets its own simulator and shell,
// and Start takes a snapshot of the configuration that the typed values are derived from and
// compared with. The evidence comes from three places: the simulator's order log, the session's
// model and the sensor's RAM. Start must run before a field's functions, which use the live shell
// and the snapshot, and the RAM is read last because that read takes over the program's
// connection.
enum class Trigger { SendClick, F9, Get };

const char* Name(Trigger trigger) {
    switch (trigger) {
    case Trigger::SendClick:
        return "SEND click";
    case Trigger::F9:
        return "F9";
    case Trigger::Get:
        return "GET";
    }
    // Reached only by a value that is no enumerator. Without a default in the switch, a compiler
    // that checks enum switches can point out a trigger added later.
    return "";
}

class ScopePendingEdit : public ::testing::Test {
protected:
    // Called by the test body for each combination, so it is not SetUp. A failed ASSERT leaves
    // only this function, and the caller has to check for that.
    void Start() {
        log = dir.filePath(QStringLiteral("orders.log"));
        sim = std::make_unique<testsupport::SimProcess>(
            QStringList{QStringLiteral("--log-orders"), log});
        ASSERT_TRUE(sim->ok());
        shell =
            std::make_unique<app::Shell>(dialogs, testsupport::ScopeOptions(dir, sim->tcpPort()));
        shell->InitProgram();
        ASSERT_TRUE(shell->session().flags().LinkOk);
        // A copy, so edits made later in the session do not move the baseline.
        sensorAtStart = shell->session().model();
        // Keys are sent to the application's focus widget, which is null while none of its windows
        // is active.
        QApplication::setActiveWindow(&shell->mainPanel());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shell->mainPanel()));
    }
    // Runs at the start of each round as well as after the test; in the first round there is no
    // shell yet, hence the check.
    void TearDown() override {
        if (shell)
            shell->Shutdown();
        QCoreApplication::processEvents();
    }
    // Reads the whole log anew on each call. Skipping empty parts drops the piece after the last
    // newline, so "2 0 0\n2 2 0\n" counts as two orders, not three.
    QStringList Orders() const {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The sensor's RAM, read by a client of its own (which replaces the
    // program's connection).
    config::ConfigurationModel SensorRam() const {
        config::ConfigurationModel ram;
        EXPECT_EQ(testsupport::ReadSensorRam(sim->tcpPort(), ram), 1);
        return ram;
    }
    template <class Controller> void ShowTab() {
        app::MainPanel& main = shell->mainPanel();
        main.tabs->setCurrentIndex(shell->TabOf<Controller>());
    }
    // Opens the cell's editor as a double click does and types into it.
    static void TypeIntoCell(toolkit::WordTable& table, int row, int column, const QString& text) {
        table.setFocus();
        table.setCurrentCell(row, column);
        table.editItem(table.item(row, column));
        // Gives the editor open on that cell, or null if editItem opened none.
        QWidget* editor = table.indexWidget(table.model()->index(row, column));
        ASSERT_NE(editor, nullptr);
        auto* spin = qobject_cast<QSpinBox*>(editor);
        ASSERT_NE(spin, nullptr);
        spin->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);

        // The typed text must still be in the editor alone. This also fails if the text equals the
        // number the cell already held, so callers choose a different one.
        ASSERT_NE(table.Value(row, column), text.toInt()) << "the cell still holds its value";
    }
    static void TypeIntoSpinBox(QSpinBox& spin, int value) {
        spin.setFocus();
        spin.selectAll();
        QTest::keyClicks(&spin, QString::number(value));
        // The spin box refuses keys that would leave its range, so comparing the text shows that
        // all the digits were taken.
        ASSERT_EQ(spin.text(), QString::number(value));
    }
    void Press(Trigger trigger) {
        app::MainPanel& main = shell->mainPanel();
        switch (trigger) {
        case Trigger::SendClick:
            QTest::mouseClick(main.send, Qt::LeftButton);
            break;
        case Trigger::F9:
            // Where the operator's keys go: to the field being edited.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
            break;
        case Trigger::Get:
            QTest::mouseClick(main.get, Qt::LeftButton);
            break;
        }
    }

    // Members are destroyed in reverse order, so the folder with the order log outlives the shell
    // and the simulator.
    QTemporaryDir dir;
    QString log;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
    config::ConfigurationModel sensorAtStart;
};

// One field: how the operator leaves a value pending in it, the word of the
// sensor's configuration the value belongs to, and what the field shows.
struct PendingField {
    const char* name;
    std::function<int()> type; // types a value the sensor does not hold; returns it
    // Takes the model as an argument so that one selector reads the snapshot, the session's model
    // and the sensor's RAM.
    std::function<std::uint16_t(const config::ConfigurationModel&)> word;
    std::function<int()> shown;
};

// Serves as the table row and, unchanged, as the number set in the teach page's row field.
constexpr int kRow = 2;

// The colour tolerance of a teach row: word 2 in the 2D modes, 3 in the 3D modes.
int ColourToleranceWord(const config::ConfigurationModel& m) {
    return config::CalculationMode::Is3D(m.word(config::Word::CalculationMode)) ? 3 : 2;
}

} // namespace

TEST_F(ScopePendingEdit, SendSendsAndGetReplacesAValueTypedButNotConfirmed) {
    namespace Word = config::Word;
    // The functions capture the fixture and look up the shell when called, so this one table stays
    // valid while the shell is replaced each round.
    const PendingField fields[] = {
        {"parameter spin box AVERAGE",
         [this] {
             ShowTab<config::ParameterPageController>();
             const int value = sensorAtStart.word(Word::Average) + 5;
             TypeIntoSpinBox(*shell->page<config::ParameterPageController>().view().average, value);
             EXPECT_NE(shell->page<config::ParameterPageController>().view().average->value(),
                       value)
                 << "typed, not confirmed";
             return value;
         },
         [](const config::ConfigurationModel& m) { return m.word(Word::Average); },
         [this] {
             auto* average = shell->page<config::ParameterPageController>().view().average;
             // Text and value agree only when no unconfirmed digits are left in the box.
             EXPECT_EQ(average->text(), QString::number(average->value()));
             return average->value();
         }},
        {"combo box GAIN, chosen with the arrow key",
         [this] {
             ShowTab<config::ParameterPageController>();
             QComboBox* gain = shell->page<config::ParameterPageController>().view().gain;
             gain->setFocus();
             // Down would not move from the last entry: with 8 entries, index 7 goes up to 6,
             // while index 0 goes down to 1.
             const bool last = gain->currentIndex() == gain->count() - 1;
             QTest::keyClick(gain, last ? Qt::Key_Up : Qt::Key_Down);
             return gain->currentData().toInt();
         },
         [](const config::ConfigurationModel& m) { return m.word(Word::Gain); },
         [this] {
             return shell->page<config::ParameterPageController>()
                 .view()
                 .gain->currentData()
                 .toInt();
         }},
        {"GROUP cell",
         [this] {
             ShowTab<config::GroupPageController>();
             // Differs from the sensor's group in every case: 3 becomes 4, anything else becomes
             // 3.
             const int value = sensorAtStart.teach(kRow, config::TeachWord::Group) == 3 ? 4 : 3;
             TypeIntoCell(*shell->page<config::GroupPageController>().view().groupTable, kRow, 0,
                          QString::number(value));
             return value;
         },
         [](const config::ConfigurationModel& m) {
             return m.teach(kRow, config::TeachWord::Group);
         },
         [this] {
             auto& table = *shell->page<config::GroupPageController>().view().groupTable;
             EXPECT_EQ(table.indexWidget(table.currentIndex()), nullptr) << "the editor closed";
             // Compares the text drawn in the cell with the word the table stores, as one could
             // change without the other.
             EXPECT_EQ(table.item(kRow, 0)->text(), QString::number(table.Value(kRow, 0)));
             return int{table.Value(kRow, 0)};
         }},
        {"TEACH cell",
         [this] {
             ShowTab<teach::TeachPageController>();
             const int value = sensorAtStart.teach(kRow, 0) + 1234;
             TypeIntoCell(shell->page<teach::TeachPageController>().grid(), kRow, 0,
                          QString::number(value));
             return value;
         },
         [](const config::ConfigurationModel& m) { return m.teach(kRow, 0); },
         [this] {
             auto& grid = shell->page<teach::TeachPageController>().grid();
             EXPECT_EQ(grid.indexWidget(grid.currentIndex()), nullptr) << "the editor closed";
             EXPECT_EQ(grid.item(kRow, 0)->text(), QString::number(grid.Word(kRow, 0)));
             return int{grid.Word(kRow, 0)};
         }},
        // The mean-value panel's tolerance reaches the sensor through its
        // TEACH into the No. row: typed, then TEACH, then the trigger.
        {"mean-value VALUE TOL, then TEACH",
         [this] {
             // The row is set before TEACH is clicked, since TEACH writes into that row.
             shell->page<teach::TeachPageController>().rowField().setValue(kRow);
             shell->pages().ShowChildPanel(pages::ChildPanel::MeanValueTeach);
             teach::MeanValuePanel& panel = shell->page<teach::MeanValuePanelController>().view();
             panel.colourRing->setCurrentIndex(0); // VALUE TOL (CTO, siTO)
             const int value = sensorAtStart.teach(kRow, ColourToleranceWord(sensorAtStart)) + 17;
             TypeIntoSpinBox(*panel.colourValue, value);
             QTest::mouseClick(panel.teach, Qt::LeftButton);
             return value;
         },
         [](const config::ConfigurationModel& m) { return m.teach(kRow, ColourToleranceWord(m)); },
         [this] {
             auto& grid = shell->page<teach::TeachPageController>().grid();
             // Reads the grid, not the panel the value was typed into, because TEACH has moved it
             // there. The word follows the session's present mode.
             return int{grid.Word(kRow, ColourToleranceWord(shell->session().model()))};
         }},
    };

    for (const PendingField& field : fields) {
        for (Trigger trigger : {Trigger::SendClick, Trigger::F9, Trigger::Get}) {
            SCOPED_TRACE(std::string(field.name) + " / " + Name(trigger));
            // The old shell shuts down while its simulator still runs; only then are both dropped
            // and the scripted dialogs reset for the new round.
            TearDown();
            shell.reset();
            sim.reset();
            dialogs = testsupport::ScriptedDialogs{};
            ASSERT_NO_FATAL_FAILURE(Start());
            const int typed = field.type();
            // If both were equal, a value sent and a value discarded would look the same below.
            ASSERT_NE(typed, field.word(sensorAtStart)) << "a value the sensor does not hold";
            // Counted after start-up and typing, so the orders from here on belong to the trigger.
            const qsizetype ordersBefore = Orders().size();

            Press(trigger);
            if (trigger == Trigger::Get) {
                // Nothing went to the sensor; the panels show what it holds.
                const QStringList orders = Orders().mid(ordersBefore);
                // The whole list is compared, so one extra or repeated order fails too.
                EXPECT_EQ(orders, (QStringList{"2 0 0", "2 2 0"}));
                EXPECT_EQ(field.shown(), field.word(sensorAtStart));
                // The panel and the session's model are checked separately, so a typed value
                // surviving in either one fails.
                EXPECT_EQ(field.word(shell->session().model()), field.word(sensorAtStart));
                EXPECT_FALSE(shell->session().unsentChanges());
            } else {
                const QStringList orders = Orders().mid(ordersBefore);
                // The two orders GET gives, then two beginning with 1, then the first two again;
                // the order of the six counts as well.
                EXPECT_EQ(orders,
                          (QStringList{"2 0 0", "2 2 0", "1 0 34", "1 2 496", "2 0 0", "2 2 0"}));
                EXPECT_EQ(field.shown(), typed);
                EXPECT_EQ(field.word(SensorRam()), typed) << "the sensor holds the typed value";
            }
        }
    }
}

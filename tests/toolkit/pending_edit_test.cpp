// A button press commits the edit of the focused field first: a spin box's
// typed text, a line edit's text (unless its validator refuses it) and a
// word table cell's open editor, which closes.
#include "toolkit/pending_edit.h"
#include "toolkit/word_table.h"

#include <QApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Each test builds its own window with one field of each kind and a button, so no edit or focus
// carries over from another test. The window owns the widgets, and the pointers hold as long as it
// does.
struct Window {
    Window() {
        auto* layout = new QVBoxLayout(&window);
        spin = new QSpinBox(&window);
        spin->setRange(0, 1000);
        // Without keyboard tracking the typed digits stay text until they are interpreted, which
        // gives the first test a pending edit to look at.
        spin->setKeyboardTracking(false);
        edit = new QLineEdit(&window);
        edit->setValidator(new QIntValidator(0, 99, edit));
        table = new toolkit::WordTable({QStringLiteral("0"), QStringLiteral("1")},
                                       {QStringLiteral("A")}, 1, &window);
        button = new QPushButton(QStringLiteral("SEND"), &window);
        button->setFocusPolicy(Qt::TabFocus); // a click leaves the focus where it is
        for (QWidget* w : std::initializer_list<QWidget*>{spin, edit, table, button})
            layout->addWidget(w);
        // Comes after the button is built, because the call connects the buttons it finds in the
        // window at that moment.
        toolkit::CommitPendingEditsOnButtons(window);
        window.show();
        QApplication::setActiveWindow(&window);
        // A widget has the keyboard focus only in the active window, so the tests must not start
        // typing earlier.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    QSpinBox* spin;
    QLineEdit* edit;
    toolkit::WordTable* table;
    QPushButton* button;
};

} // namespace

TEST(PendingEdit, AButtonPressCommitsTheFocusedFieldBeforeItsCommand) {
    Window w;
    int valueAtClick = -1;
    // A button emits pressed before clicked, so this slot reads 42 only if the commit on the press
    // came first.
    QObject::connect(w.button, &QPushButton::clicked, [&] { valueAtClick = w.spin->value(); });
    w.spin->setFocus();
    // The selected 0 is replaced by the typed digits instead of being joined with them.
    w.spin->selectAll();
    QTest::keyClicks(w.spin, QStringLiteral("42"));
    ASSERT_EQ(w.spin->value(), 0) << "typed, not confirmed";
    QSignalSpy finished(w.spin, &QSpinBox::editingFinished);
    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_EQ(valueAtClick, 42);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(w.spin->hasFocus()) << "the operator goes on typing where he was";
}

TEST(PendingEdit, ALineEditFinishesOnlyWithTextItsValidatorTakes) {
    Window w;
    QSignalSpy finished(w.edit, &QLineEdit::editingFinished);
    w.edit->setFocus();
    QTest::keyClicks(w.edit, QStringLiteral("12"));
    // click() emits pressed as well, so the commit runs without a mouse event.
    w.button->click(); // as its shortcut clicks it
    EXPECT_EQ(finished.count(), 1);
    w.edit->clear(); // empty: intermediate for the validator
    w.button->click();
    EXPECT_EQ(finished.count(), 1);
}

TEST(PendingEdit, AnOpenCellEditorWritesItsCellAndCloses) {
    Window w;
    QSignalSpy edited(w.table, &toolkit::WordTable::valueEdited);
    w.table->setFocus();
    w.table->setCurrentCell(1, 0);
    w.table->editItem(w.table->item(1, 0));
    QWidget* editor = w.table->indexWidget(w.table->currentIndex());
    ASSERT_NE(editor, nullptr);
    static_cast<QSpinBox*>(editor)->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("777"));
    // The typed 777 is still in the editor; the cell keeps its 1 until the delegate commits.
    ASSERT_EQ(w.table->Value(1, 0), 1);
    w.button->click();
    EXPECT_EQ(w.table->Value(1, 0), 777);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(w.table->indexWidget(w.table->currentIndex()), nullptr) << "the editor closed";

    // Nothing pending: a press changes nothing.
    EXPECT_FALSE(toolkit::CommitPendingEdit(w.window));
    // With the editor closed, a second commit finds no field to finish, so the count stays at 1.
    EXPECT_EQ(edited.count(), 1);
}

TEST(PendingEdit, AValueWrittenIntoACellBeingEditedReplacesTheEdit) {
    Window w;
    w.table->setFocus();
    w.table->setCurrentCell(0, 0);
    w.table->editItem(w.table->item(0, 0));
    ASSERT_NE(w.table->indexWidget(w.table->currentIndex()), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    // The write has to close the editor too, or its pending text could later be committed over the
    // 300.
    w.table->SetValue(0, 0, 300); // as a GET shows the sensor's value
    EXPECT_EQ(w.table->indexWidget(w.table->currentIndex()), nullptr);
    // Runs what is still queued before the cell is read, so that a late write from the closed
    // editor would show.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.table->Value(0, 0), 300);
    EXPECT_EQ(w.table->item(0, 0)->text(), QStringLiteral("300"));
}

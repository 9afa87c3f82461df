// The real popups, offscreen, driven by timers from inside their own event
// loops: each kind gives its answer as before, CloseAll closes whatever is
// open (nested popups too) with the cancel answer, and after it no popup
// opens at all.
#include "toolkit/qt_dialogs.h"

#include "support/popup_watch.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using testsupport::PopupWatch;
using toolkit::FileMode;
using toolkit::QtDialogs;

namespace {

// One call of each popup kind; true when it gave its cancel answer.
struct Kind {
    // Compared with the window titles the watch records, so it must match the title the call below
    // passes. It is read back through fromLatin1.
    const char* title;
    // Blocks until its popup has closed, so whatever closes the popup has to run from inside the
    // popup's own event loop. The file selections use dir; the other kinds ignore it.
    std::function<bool(QtDialogs&, const QString& dir)> cancelled;
};

// Built at the first call and then shared by reference. A kind added here goes through both halves
// of the CloseAll test: closed while open, then asked again afterwards.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"INFO!",
         [](QtDialogs& d, const QString&) {
             // Message gives nothing back to judge, so for this kind the test rests on the call
             // returning and on the titles and the hung flag of the watch.
             d.Message(QStringLiteral("INFO!"), QStringLiteral("File has been saved!"));
             return true; // a message has one answer
         }},
        {"ATTENTION!",
         [](QtDialogs& d, const QString&) {
             return d.Confirm(QStringLiteral("ATTENTION!"),
                              QStringLiteral("Do you really want to reset the table?")) == 0;
         }},
        {"Parameter",
         [](QtDialogs& d, const QString&) {
             return d.ConfirmList(QStringLiteral("Parameter"), QStringLiteral("set.ini differs."),
                                  {QStringLiteral("POWER: sensor 500, file 777")}) == 0;
         }},
        {"PANEL ID",
         [](QtDialogs& d, const QString&) {
             return !d.Prompt(QStringLiteral("PANEL ID"), QStringLiteral("Panel ID:"),
                              QStringLiteral("LINE 3"))
                         .has_value();
         }},
        {"Save record file",
         [](QtDialogs& d, const QString& dir) {
             const auto choice =
                 d.SelectFile(dir, QStringLiteral("RecordFile.dat"), QStringLiteral("*.dat"),
                              QStringLiteral("Save record file"), FileMode::Save);
             // Both halves count: a result of 0 with a path still filled in would not pass as a
             // cancel.
             return choice.result == 0 && choice.path.isEmpty();
         }},
        {"Load parameter file",
         [](QtDialogs& d, const QString& dir) {
             const auto choice =
                 d.SelectFile(dir, QStringLiteral("Parameter.ini"), QStringLiteral("*.ini"),
                              QStringLiteral("Load parameter file"), FileMode::Load);
             return choice.result == 0 && choice.path.isEmpty();
         }},
        {"ROW COLOR",
         [](QtDialogs& d, const QString&) {
             // As with the prompt, a cancel must not hand back the initial colour 0x123456.
             return !d.SelectColour(QStringLiteral("ROW COLOR"), 0x123456).has_value();
         }},
    };
    return kinds;
}

} // namespace

TEST(QtDialogs, CloseAllCancelsTheOpenPopupAndEveryLaterOne) {
    QTemporaryDir dir;
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.title);
        // A new object for each kind, because CloseAll is final: with a shared one the second
        // kind's popup would not open and the title check below would fail.
        QtDialogs dialogs;
        bool closedWhileOpen = false;
        {
            PopupWatch watch([&](QDialog&) {
                dialogs.CloseAll();
                closedWhileOpen = true;
            });
            // The callback above runs during this call, while the popup is open; the call returns
            // once CloseAll has ended the popup's loop.
            EXPECT_TRUE(kind.cancelled(dialogs, dir.path()));
            EXPECT_FALSE(watch.hung);
            // Exactly one title shows that the popup really opened. A cancel answer alone would
            // also come from a call that showed nothing.
            EXPECT_EQ(watch.titles, std::vector<QString>{QString::fromLatin1(kind.title)});
        }
        EXPECT_TRUE(closedWhileOpen);
        EXPECT_TRUE(dialogs.closed());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // Asked again while the program ends: the cancel answer, nothing shown.
        PopupWatch later(nullptr);
        // The first watch ended with its scope, so the titles seen here belong to this second call
        // alone.
        EXPECT_TRUE(kind.cancelled(dialogs, dir.path()));
        EXPECT_TRUE(later.titles.empty());
        EXPECT_FALSE(later.hung);
    }
}

// A question opened behind a message (each in its own event loop): one
// CloseAll from inside the inner loop ends both.
TEST(QtDialogs, CloseAllEndsNestedPopups) {
    QtDialogs dialogs;
    // Confirm answers 0 or 1, so -1 would show that the question never returned.
    int innerAnswer = -1;
    bool innerReturned = false;
    PopupWatch watch([&](QDialog& open) {
        if (open.windowTitle() == QStringLiteral("INFO!")) {
            // Runs inside the message's loop; the question nests a second one.
            QTimer::singleShot(0, [&] {
                // The zero timer lets the watch's callback return before the question opens. The
                // locals captured by reference stay valid because Message below is still blocking
                // in this test's frame.
                innerAnswer = dialogs.Confirm(QStringLiteral("ATTENTION!"),
                                              QStringLiteral("Do you really want to reset the "
                                                             "table?"));
                innerReturned = true;
            });
        } else {
            // Reached for the question, when both popups are open and both loops are on the stack.
            dialogs.CloseAll();
        }
    });
    dialogs.Message(QStringLiteral("INFO!"), QStringLiteral("File has been saved!"));
    // The message's loop ended only after the question's had unwound.
    EXPECT_TRUE(innerReturned);
    EXPECT_EQ(innerAnswer, 0);
    EXPECT_FALSE(watch.hung);
    EXPECT_EQ(watch.titles,
              (std::vector<QString>{QStringLiteral("INFO!"), QStringLiteral("ATTENTION!")}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtDialogs, CloseAllClosesTheHelpWindow) {
    QtDialogs dialogs;
    // Unlike the popups above, the help window does not block: the call returns with the window
    // still showing, so no watch is needed to drive it.
    dialogs.ShowHelp(QStringLiteral("INFO!"), QStringLiteral("Select TAB-window."));
    ASSERT_TRUE(dialogs.helpWindow());
    ASSERT_TRUE(dialogs.helpWindow()->isVisible());
    dialogs.CloseAll();
    // Either outcome passes, a window that is gone or one that is merely hidden; the pointer is
    // tested first so a deleted window is not touched.
    EXPECT_TRUE(!dialogs.helpWindow() || !dialogs.helpWindow()->isVisible());
    dialogs.ShowHelp(QStringLiteral("INFO!"), QStringLiteral("Select TAB-window."));
    EXPECT_TRUE(!dialogs.helpWindow() || !dialogs.helpWindow()->isVisible());
}

// Until CloseAll each popup answers what the operator chose: the default name
// of a file selection opens selected in its folder, a new name gives 2, an
// existing file 1.
TEST(QtDialogs, AnswersWhatTheOperatorChose) {
    QTemporaryDir dir;
    {
        // Opening for writing creates the file, and the inner scope closes it. Its presence is
        // what makes the Parameter.ini rows below expect 1, while RecordFile.dat, absent from the
        // folder, expects 2.
        QFile existing(dir.filePath(QStringLiteral("Parameter.ini")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    QtDialogs dialogs;
    const auto accept = [](QDialog& open) { open.accept(); };

    {
        PopupWatch watch([](QDialog& open) {
            // Clicks the real Yes button, since a message box takes its answer from the button
            // pressed; a bare accept() would not name one.
            static_cast<QMessageBox&>(open).button(QMessageBox::Yes)->click();
        });
        EXPECT_EQ(dialogs.Confirm(QStringLiteral("ATTENTION!"), QStringLiteral("Sure?")), 1);
    }
    for (const bool accepted : {true, false}) {
        QStringList shown;
        PopupWatch watch([&](QDialog& open) {
            // If the popup had no list, the loop would not run and shown would stay empty, so the
            // comparison below fails instead of a null pointer being read.
            const auto* list = open.findChild<QListWidget*>();
            for (int i = 0; list && i < list->count(); ++i)
                shown << list->item(i)->text();
            accepted ? open.accept() : open.reject();
        });
        const QStringList lines{QStringLiteral("POWER: sensor 500, file 777"),
                                QStringLiteral("row 3 column 1 X: sensor 1, file 1234")};
        EXPECT_EQ(
            dialogs.ConfirmList(QStringLiteral("Parameter"), QStringLiteral("Differs."), lines),
            accepted ? 1 : 0);
        EXPECT_EQ(shown, lines);
    }
    {
        // Accepted without typing, so the answer is the text the field was opened with.
        PopupWatch watch(accept);
        EXPECT_EQ(dialogs.Prompt(QStringLiteral("PANEL ID"), QStringLiteral("Panel ID:"),
                                 QStringLiteral("LINE 3")),
                  std::optional<QString>(QStringLiteral("LINE 3")));
    }
    const struct {
        const char* name;
        FileMode mode;
        int result;
    } files[] = {{"RecordFile.dat", FileMode::Save, 2},
                 {"Parameter.ini", FileMode::Save, 1},
                 {"Parameter.ini", FileMode::Load, 1}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        QString selected;
        PopupWatch watch([&](QDialog& open) {
            // Read before accepting, to see what the dialog preselected by itself. value(0) gives
            // an empty string if nothing is selected, which then fails the path comparison.
            selected = static_cast<QFileDialog&>(open).selectedFiles().value(0);
            open.accept();
        });
        const auto choice =
            dialogs.SelectFile(dir.path(), QString::fromLatin1(f.name), QStringLiteral("*.*"),
                               QStringLiteral("File"), f.mode);
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        // Both sides are cleaned so that a difference in separators or redundant parts does not
        // count. The returned path is held to more: it must use the platform's own separators.
        EXPECT_EQ(QDir::cleanPath(selected), QDir::cleanPath(path));
        EXPECT_EQ(choice.result, f.result);
        EXPECT_EQ(choice.path, QDir::toNativeSeparators(path));
        EXPECT_FALSE(watch.hung);
    }
    {
        PopupWatch watch(accept);
        // Accepting the untouched dialog must return 0x123456 exactly, so the conversion to a
        // colour and back may neither swap channels nor add alpha bits.
        EXPECT_EQ(dialogs.SelectColour(QStringLiteral("ROW COLOR"), 0x123456),
                  std::optional<std::uint32_t>(0x123456));
    }
    // Accepting or rejecting single popups does not close the object, which is why one instance
    // could serve every step of this test.
    EXPECT_FALSE(dialogs.closed());
}

// A value the operator typed but has not confirmed (no Enter, no Tab) is
// part of what a command works on: before a command runs, the edit of the
// focused field is committed as if the operator had pressed Enter, and a
// table cell's editor is committed and closed, so that the cell shows
// whatever the command puts there afterwards.
#pragma once

class QWidget;

namespace toolkit {

// Commits the pending edit of the window's focused field, if any: a spin
// box interprets its text, a line edit finishes editing, an item view's
// open editor writes its cell and closes. True when there was one.
bool CommitPendingEdit(QWidget& window);

// Every button of the window commits the pending edit as it is pressed,
// before its command runs; also when its shortcut (F9 to F12) clicks it.
// The command buttons do not take the focus, so a click alone would leave
// the edit uncommitted. Buttons made after the call are not included.
void CommitPendingEditsOnButtons(QWidget& window);

} // namespace toolkit

#include "toolkit/pending_edit.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPointer>

namespace toolkit {

namespace {

// The open editor of a view that holds the focus widget, with its view.
struct CellEditor {
    QAbstractItemView* view = nullptr;
    QWidget* editor = nullptr;
};

CellEditor OpenCellEditor(QWidget* focus) {
    for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (view == nullptr)
            continue;
        // The editor of the current cell, when one is open there.
        QWidget* editor = view->indexWidget(view->currentIndex());
        if (editor != nullptr && (editor == focus || editor->isAncestorOf(focus)))
            return {view, editor};
    }
    return {};
}

template <class Widget> Widget* SelfOrAncestor(QWidget* focus) {
    for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
        if (auto* found = qobject_cast<Widget*>(w))
            return found;
    }
    return nullptr;
}

} // namespace

bool CommitPendingEdit(QWidget& window) {
    QWidget* focus = window.focusWidget();
    if (focus == nullptr)
        return false;
    // A cell editor: its delegate writes the cell and closes it, as leaving
    // the cell does.
    if (const CellEditor cell = OpenCellEditor(focus); cell.editor != nullptr) {
        QAbstractItemDelegate* delegate =
            cell.view->itemDelegateForIndex(cell.view->currentIndex());
        Q_EMIT delegate->commitData(cell.editor);
        Q_EMIT delegate->closeEditor(cell.editor, QAbstractItemDelegate::NoHint);
        return true;
    }
    // A spin box: its text becomes its value, and it reports the end of the
    // edit, as Enter does.
    if (auto* spin = SelfOrAncestor<QAbstractSpinBox>(focus)) {
        if (spin->isReadOnly())
            return false;
        spin->interpretText();
        Q_EMIT spin->editingFinished();
        return true;
    }
    // A line edit (also an editable combo box's): its edit is finished, as
    // when it loses the focus; text its validator refuses stays pending.
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        if (edit->isReadOnly() || !edit->hasAcceptableInput())
            return false;
        Q_EMIT edit->editingFinished();
        return true;
    }
    return false;
}

void CommitPendingEditsOnButtons(QWidget& window) {
    const QPointer<QWidget> target(&window);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        QObject::connect(button, &QAbstractButton::pressed, button, [target] {
            if (target)
                CommitPendingEdit(*target);
        });
    }
}

} // namespace toolkit

/*
 * Shows a control's help text on a right click. Attach stores title and text under the object's
 * address and installs this object as event filter on the control and its children. eventFilter
 * then looks up the object that was pressed and hands its entry to the dialogs; other events pass
 * on unchanged.
 */
#include "toolkit/help.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace toolkit {

Help::Help(Dialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {}

void Help::Attach(QWidget* control, const QString& text, const QString& title) {
    if (!entries_.contains(control)) {
        control->installEventFilter(this);
        // Text fields and spin boxes have their own context menu on the
        // child editor; the help replaces it.
        control->setContextMenuPolicy(Qt::PreventContextMenu);
        // Takes in nested children too, but just those that exist now, so a control should be
        // complete before it is attached.
        for (QWidget* child : control->findChildren<QWidget*>()) {
            child->setContextMenuPolicy(Qt::PreventContextMenu);
            child->installEventFilter(this);
            entries_.insert(child, {title, text});
        }
        connect(control, &QObject::destroyed, this,
                [this](QObject* gone) { entries_.remove(gone); });
    }
    entries_.insert(control, {title, text});
}

QString Help::TextOf(const QWidget* control) const {
    const auto it = entries_.constFind(control);
    return it == entries_.constEnd() ? QString() : it->text;
}

bool Help::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const auto it = entries_.constFind(watched);
            if (it != entries_.constEnd()) {
                const Entry entry = *it; // the popup may run other callbacks
                dialogs_.ShowHelp(entry.title, entry.text);
                // The press is used up here, so the control itself does not react to it.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace toolkit

#include "moc_help.cpp"

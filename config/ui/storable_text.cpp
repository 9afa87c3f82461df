/*
 * Refuses edits that bring in a character Windows-1252 cannot hold, and tells the operator
 * afterwards. The validator stores the message and queues a zero-delay timer, and the dialog opens
 * once control is back in the event loop. The stored message doubles as the flag that a timer is
 * already queued.
 */
#include "config/ui/storable_text.h"

#include "config/windows1252.h"
#include "toolkit/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace config {

StorableTextValidator::StorableTextValidator(toolkit::Dialogs& dialogs, QObject* parent)
    : QValidator(parent), dialogs_(dialogs) {}

QValidator::State StorableTextValidator::validate(QString& input, int& /*pos*/) const {
    const QString message = UnstorableCharacterText(input);
    if (message.isEmpty())
        return Acceptable;
    // A modal popup from inside the line edit's key handling would run while
    // the edit is half done; it is shown right after, once per refused edit.
    if (pendingMessage_.isEmpty())
        QTimer::singleShot(0, this, [this] { ShowMessage(); });
    // Set after the test above, which needs the old value. A second refusal before the timer fires
    // replaces the text, so one popup shows the later message.
    pendingMessage_ = message;
    return Invalid;
}

void StorableTextValidator::ShowMessage() const {
    // Emptied before the dialog opens, so a refusal that happens while the dialog is up queues a
    // popup of its own.
    const QString message = std::exchange(pendingMessage_, QString());
    dialogs_.Message(QString::fromLatin1(kUnstorableTitle), message);
}

void RefuseUnstorableText(QLineEdit& field, toolkit::Dialogs& dialogs) {
    field.setValidator(new StorableTextValidator(dialogs, &field));
}

void RefuseUnstorableText(QComboBox& field, toolkit::Dialogs& dialogs) {
    field.setValidator(new StorableTextValidator(dialogs, &field));
}

StorableTextDelegate::StorableTextDelegate(toolkit::Dialogs& dialogs, QObject* parent)
    : QStyledItemDelegate(parent), validator_(new StorableTextValidator(dialogs, this)) {}

QWidget* StorableTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Editors that are not line edits are returned without the validator.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setValidator(validator_);
    return editor;
}

} // namespace config

#include "moc_storable_text.cpp"

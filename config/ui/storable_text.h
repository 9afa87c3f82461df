// Fields whose text goes into the program's files one byte per character
// (Windows-1252): an edit that brings a character the code page cannot hold
// is refused, the field keeps its text, and the operator is told which
// character it was ("ATTENTION!").
#pragma once

#include <QStyledItemDelegate>
#include <QValidator>

class QComboBox;
class QLineEdit;

namespace toolkit {
class Dialogs;
}

namespace config {

class StorableTextValidator : public QValidator {
    Q_OBJECT
public:
    StorableTextValidator(toolkit::Dialogs& dialogs, QObject* parent);

    // Acceptable when every character can be stored, Invalid otherwise (the
    // line edit then undoes the edit). The message follows once the edit is
    // over, not from inside the line edit's own handling of the key.
    State validate(QString& input, int& pos) const override;

private:
    void ShowMessage() const;

    toolkit::Dialogs& dialogs_;
    mutable QString pendingMessage_; // empty when no message is on its way
};

// Puts a validator of its own (a child of the field) on the field.
void RefuseUnstorableText(QLineEdit& field, toolkit::Dialogs& dialogs);
void RefuseUnstorableText(QComboBox& field, toolkit::Dialogs& dialogs);

// Item delegate whose text editors refuse what cannot be stored.
class StorableTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    StorableTextDelegate(toolkit::Dialogs& dialogs, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    StorableTextValidator* validator_; // shared by the editors; a child of the delegate
};

} // namespace config

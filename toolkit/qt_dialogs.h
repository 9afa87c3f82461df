// The real popups: QMessageBox, QInputDialog, QFileDialog and QColorDialog.
// Each runs modally in its own event loop; the open ones are tracked so that
// a stop signal can close them all, nested ones included.
#pragma once

#include "toolkit/dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace toolkit {

class QtDialogs : public Dialogs {
public:
    void setParent(QWidget* parent) { parent_ = parent; }

    void Message(const QString& title, const QString& text) override;
    // One help window, non-modal, reused for the next help text; the text
    // keeps its own line breaks.
    void ShowHelp(const QString& title, const QString& text) override;
    QWidget* helpWindow() const { return help_; }
    int Confirm(const QString& title, const QString& text) override;
    // The text, the items in a list that scrolls, Accept (the default) and Cancel.
    int ConfirmList(const QString& title, const QString& text, const QStringList& items) override;
    std::optional<QString> Prompt(const QString& title, const QString& text,
                                  const QString& initial) override;
    FileChoice SelectFile(const QString& directory, const QString& defaultName,
                          const QString& filter, const QString& title, FileMode mode) override;
    std::optional<std::uint32_t> SelectColour(const QString& title, std::uint32_t initial) override;
    // Rejects every open popup, the innermost first, closes the help window,
    // and from now on opens nothing.
    void CloseAll() override;
    bool closed() const { return closed_; }

private:
    // Runs the dialog modally while it is tracked; QDialog::Rejected without
    // showing it once CloseAll was called.
    int Run(QDialog& dialog);

    QPointer<QWidget> parent_;
    QPointer<QDialog> help_;
    QPointer<QLabel> helpText_;
    std::vector<QPointer<QDialog>> open_; // outermost first
    bool closed_ = false;
};

} // namespace toolkit

// The real popups: QMessageBox, QInputDialog and QFileDialog.
#pragma once

#include "toolkit/dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QWidget>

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
    std::optional<QString> Prompt(const QString& title, const QString& text,
                                  const QString& initial) override;
    FileChoice SelectFile(const QString& directory, const QString& defaultName,
                          const QString& filter, const QString& title, FileMode mode) override;
    std::optional<std::uint32_t> SelectColour(const QString& title, std::uint32_t initial) override;

private:
    QPointer<QWidget> parent_;
    QPointer<QDialog> help_;
    QPointer<QLabel> helpText_;
};

} // namespace toolkit

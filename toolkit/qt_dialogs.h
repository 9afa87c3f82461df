// The real popups: QMessageBox, QInputDialog and QFileDialog.
#pragma once

#include "toolkit/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace toolkit {

class QtDialogs : public Dialogs {
public:
    void setParent(QWidget* parent) { parent_ = parent; }

    void Message(const QString& title, const QString& text) override;
    int Confirm(const QString& title, const QString& text) override;
    std::optional<QString> Prompt(const QString& title, const QString& text,
                                  const QString& initial) override;
    FileChoice SelectFile(const QString& directory, const QString& defaultName,
                          const QString& filter, const QString& title, FileMode mode) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace toolkit

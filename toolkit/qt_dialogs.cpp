/*
 * Puts the toolkit's popups on screen with Qt dialogs. Each modal popup is built on the stack, run
 * through one shared function that records it in a list for as long as its event loop lasts, and
 * its outcome is then turned into the plain answer the caller expects. Shutdown sets a flag and
 * rejects whatever that list holds, so the waiting calls return their cancel answers and later
 * ones return at once. The help window stays outside this path: it is modeless, lives on the heap
 * and is closed separately.
 */
#include "toolkit/qt_dialogs.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace toolkit {

int QtDialogs::Run(QDialog& dialog) {
    if (closed_)
        return QDialog::Rejected;
    open_.emplace_back(&dialog);
    const int result = dialog.exec();
    // Drops this dialog's own entry before the caller's stack object goes out of scope, along with
    // entries whose dialog is already destroyed.
    std::erase_if(open_, [&dialog](const QPointer<QDialog>& d) { return d == &dialog || !d; });
    return result;
}

void QtDialogs::CloseAll() {
    // Set before the rejects, so that code resuming after a cancelled popup cannot open the next
    // one.
    closed_ = true;
    // Each rejected dialog ends its own event loop; the outer ones return as
    // the inner ones unwind.
    const std::vector<QPointer<QDialog>> open = open_;
    // Walks a copy, since a reject can run other code that changes open_.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (*it)
            (*it)->reject();
    if (help_)
        help_->close();
}

void QtDialogs::Message(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    Run(box);
}

void QtDialogs::ShowHelp(const QString& title, const QString& text) {
    if (closed_)
        return;
    // Closing the window deletes it, which nulls help_ and its child helpText_ together; the next
    // request then builds both anew.
    if (!help_) {
        help_ = new QDialog(parent_, Qt::Dialog);
        help_->setAttribute(Qt::WA_DeleteOnClose);
        help_->setModal(false);
        helpText_ = new QLabel(help_);
        helpText_->setTextFormat(Qt::PlainText);
        helpText_->setWordWrap(false); // the texts carry their own line breaks
        auto* ok = new QPushButton(QStringLiteral("OK"), help_);
        QObject::connect(ok, &QPushButton::clicked, help_, &QDialog::close);
        auto* layout = new QVBoxLayout(help_);
        layout->addWidget(helpText_);
        layout->addWidget(ok, 0, Qt::AlignRight);
    }
    help_->setWindowTitle(title);
    helpText_->setText(text);
    // The reused window must be fitted again to each text.
    help_->adjustSize();
    help_->show();
    help_->raise();
    help_->activateWindow();
}

int QtDialogs::Confirm(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.setDefaultButton(QMessageBox::No);
    // A rejected run yields 0, which is not the Yes code, so shutdown counts as no.
    return Run(box) == QMessageBox::Yes ? 1 : 0;
}

int QtDialogs::ConfirmList(const QString& title, const QString& text, const QStringList& items) {
    QDialog dialog(parent_);
    dialog.setWindowTitle(title);
    auto* label = new QLabel(text, &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* list = new QListWidget(&dialog);
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Wide enough for the longest line, at most as tall as the screen allows.
    const int width = list->sizeHintForColumn(0) + 2 * list->frameWidth() + 24;
    list->setMinimumWidth(std::min(width, 720));
    // Room for at least four rows, capped at 360: with 18-pixel rows, 2 items give 18 * 4 + 8 =
    // 80, while 30 items would give 548 and get 360.
    list->setMinimumHeight(
        std::min(list->sizeHintForRow(0) * std::max(4, int(items.size())) + 8, 360));
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* accept =
        buttons->addButton(QStringLiteral("Accept"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    accept->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    return Run(dialog) == QDialog::Accepted ? 1 : 0;
}

std::optional<QString> QtDialogs::Prompt(const QString& title, const QString& text,
                                         const QString& initial) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(title);
    dialog.setLabelText(text);
    dialog.setTextValue(initial);
    if (Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty text is returned as an empty string, distinct from nullopt.
    return dialog.textValue();
}

FileChoice QtDialogs::SelectFile(const QString& directory, const QString& defaultName,
                                 const QString& filter, const QString& title, FileMode mode) {
    // Opens in the directory with the default name selected.
    QFileDialog dialog(parent_, title, QDir(directory).filePath(defaultName), filter);
    if (mode == FileMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks nothing about an existing file; the caller learns of it from result 1.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (Run(dialog) != QDialog::Accepted)
        return {};
    // value(0) gives an empty path when the list is empty, where indexing would be out of range.
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return {};
    return {QFileInfo::exists(path) ? 1 : 2, QDir::toNativeSeparators(path)};
}

std::optional<std::uint32_t> QtDialogs::SelectColour(const QString& title, std::uint32_t initial) {
    QColorDialog dialog(parent_);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.setCurrentColor(QColor::fromRgb(static_cast<QRgb>(initial)));
    if (Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QColor colour = dialog.selectedColor();
    if (!colour.isValid())
        return std::nullopt;
    // rgb() carries alpha in its top byte: 0xFF336699 becomes 0x336699.
    return colour.rgb() & 0xFFFFFFu;
}

} // namespace toolkit

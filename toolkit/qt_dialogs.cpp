#include "toolkit/qt_dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace toolkit {

void QtDialogs::Message(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    box.exec();
}

void QtDialogs::ShowHelp(const QString& title, const QString& text) {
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
    help_->adjustSize();
    help_->show();
    help_->raise();
    help_->activateWindow();
}

int QtDialogs::Confirm(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? 1 : 0;
}

std::optional<QString> QtDialogs::Prompt(const QString& title, const QString& text,
                                         const QString& initial) {
    bool ok = false;
    const QString value =
        QInputDialog::getText(parent_, title, text, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

FileChoice QtDialogs::SelectFile(const QString& directory, const QString& defaultName,
                                 const QString& filter, const QString& title, FileMode mode) {
    const QString start = QDir(directory).filePath(defaultName);
    const QString path = mode == FileMode::Save
                             ? QFileDialog::getSaveFileName(parent_, title, start, filter, nullptr,
                                                            QFileDialog::DontConfirmOverwrite)
                             : QFileDialog::getOpenFileName(parent_, title, start, filter);
    if (path.isEmpty())
        return {};
    return {QFileInfo::exists(path) ? 1 : 2, QDir::toNativeSeparators(path)};
}

std::optional<std::uint32_t> QtDialogs::SelectColour(const QString& title, std::uint32_t initial) {
    const QColor colour =
        QColorDialog::getColor(QColor::fromRgb(static_cast<QRgb>(initial)), parent_, title);
    if (!colour.isValid())
        return std::nullopt;
    return colour.rgb() & 0xFFFFFFu;
}

} // namespace toolkit

// Right click on a control opens its help text in a popup titled "INFO!".
#pragma once

#include "toolkit/dialogs.h"

#include <QHash>
#include <QObject>
#include <QString>

class QWidget;

namespace toolkit {

class Help : public QObject {
    Q_OBJECT
public:
    explicit Help(Dialogs& dialogs, QObject* parent = nullptr);
    // Attaches the text to the control; a right click then shows it.
    void Attach(QWidget* control, const QString& text,
                const QString& title = QStringLiteral("INFO!"));
    QString TextOf(const QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QString title;
        QString text;
    };
    Dialogs& dialogs_;
    QHash<const QObject*, Entry> entries_;
};

} // namespace toolkit

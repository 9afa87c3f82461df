// What the communication page's status box shows, apart from the box: every
// text the link reports (faults, connect and baud-rate steps) and every
// other status line, in the order they came. The box shows the texts when it
// is built and follows appended and cleared after that. Like the box, the log
// keeps only the newest lines, so a long run with many faults stays small.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace session {

class StatusLog : public QObject {
    Q_OBJECT
public:
    explicit StatusLog(QObject* parent = nullptr) : QObject(parent) {}

    // The lines the box shows at most; the log keeps the newest texts that
    // fill them (a text without a line end counts as one line).
    static constexpr int kShownLines = 2000;

    // The texts since the last clear, each as it was appended (with its own
    // line ends).
    const QStringList& lines() const { return lines_; }
    // The texts one after the other, as the box shows them.
    QString text() const { return lines_.join(QString()); }

    void Append(const QString& text);
    // CBF_DispStatus: the box is emptied.
    void Clear();

Q_SIGNALS:
    void appended(const QString& text);
    void cleared();

private:
    static int LinesOf(const QString& text);

    QStringList lines_;
    int lineCount_ = 0; // LinesOf every text kept
};

} // namespace session

/*
 * Saves a plot as a PNG picture or its table as CSV. A click on the button and Ctrl+S both lead to
 * Export, which asks for a path, picks the writer by the name's suffix and reports success; the
 * writers report their own failures. Pictures are composed in memory before being encoded, CSV
 * text is built whole before being written, and both go through WriteWholeFile. One event filter
 * serves the plot all the time and the whole application only while the mouse is over the plot.
 */
#include "measure/ui/graph_export.h"

#include "files/safe_write.h"

#include "toolkit/dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <qcustomplot.h>

#include <cmath>

namespace measure {
namespace {

constexpr int kButtonSize = 18;
constexpr int kButtonMargin = 1;
const char* const kTitle = "SAVE GRAPH";

} // namespace

// Fields are not quoted, so a column name must not hold a comma or a line break. Columns t and R
// with the row 1.5, NaN give "t,R", then "1.5,": the comma stays, so later fields keep their
// column.
QByteArray CsvText(const GraphTable& table) {
    QByteArray text = table.columns.join(QLatin1Char(',')).toUtf8() + '\n';
    for (const auto& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += ',';
            // QByteArray::number ignores the locale: always '.' as decimal point.
            // NaN stands for no value: an empty field.
            if (!std::isnan(row[i]))
                text += QByteArray::number(row[i], 'g', 15);
        }
        text += '\n';
    }
    return text;
}

GraphExport::GraphExport(QCustomPlot& plot, toolkit::Dialogs& dialogs, QString fileStem,
                         GraphTableSource table)
    : QObject(&plot), plot_(plot), dialogs_(dialogs), fileStem_(std::move(fileStem)),
      table_(std::move(table)), button_(new QToolButton(&plot)) {
    button_->setObjectName(QStringLiteral("graphExportButton"));
    button_->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    button_->setFixedSize(kButtonSize, kButtonSize);
    button_->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
    button_->setIcon(plot.style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Tests the member, since the parameter has been moved from by now.
    button_->setToolTip(table_ ? tr("Save the graph as a PNG picture or its data as CSV (Ctrl+S)")
                               : tr("Save the graph as a PNG picture (Ctrl+S)"));
    connect(button_, &QToolButton::clicked, this, [this] { Export(); });
    plot.installEventFilter(this);
    PlaceButton();
    // Shown while the mouse is over the plot: a button that is always there
    // would be painted again with every live frame of the plot under it.
    button_->hide();
}

// A plot 400 pixels wide puts the button at x = 400 - 18 - 1 = 381. The position is absolute, so
// it must be worked out again at each resize.
void GraphExport::PlaceButton() {
    button_->move(plot_.width() - kButtonSize - kButtonMargin, kButtonMargin);
    button_->raise();
}

bool GraphExport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &plot_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            PlaceButton();
            break;
        case QEvent::Enter:
            button_->show();
            // Ctrl+S belongs to the graph under the mouse, wherever the focus is:
            // the keys are watched only while the mouse is over this plot.
            if (!watchingKeys_ && qApp) {
                qApp->installEventFilter(this);
                watchingKeys_ = true;
            }
            break;
        // Hide counts as Leave, so a plot that vanishes under the mouse does not go on watching
        // the application's keys.
        case QEvent::Leave:
        case QEvent::Hide:
            button_->hide();
            if (watchingKeys_ && qApp) {
                qApp->removeEventFilter(this);
                watchingKeys_ = false;
            }
            break;
        default:
            break;
        }
        // The plot still has to handle these events itself.
        return false;
    }
    // Events for other objects arrive here through the application's filter. During an export
    // Ctrl+S is passed on, not swallowed.
    if (event->type() == QEvent::KeyPress && !exporting_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must match exactly: Ctrl+Shift+S passes through.
        if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier &&
            plot_.isVisible() && plot_.underMouse()) {
            Export();
            // Consumed, so the focused widget does not act on the key as well.
            return true;
        }
    }
    return false;
}

QString GraphExport::Export() {
    if (exporting_)
        return {};
    // Stays set until the closing message is done, so a second click or Ctrl+S in the meantime
    // returns empty at once.
    exporting_ = true;
    const QString filter =
        table_ ? tr("PNG picture (*.png);;CSV data (*.csv)") : tr("PNG picture (*.png)");
    const toolkit::FileChoice choice =
        dialogs_.SelectFile(directory_, fileStem_ + QStringLiteral(".png"), filter,
                            QString::fromLatin1(kTitle), toolkit::FileMode::Save);
    QString path = QDir::fromNativeSeparators(choice.path);
    bool written = false;
    if (choice.result != 0 && !path.isEmpty()) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix.isEmpty())
            path += QStringLiteral(".png");
        // The suffix was read before ".png" was added: "run1" has none and becomes the picture
        // run1.png. "run1.CSV" gives data, as the suffix was lowered, provided there is a table
        // source.
        written = table_ && suffix == QLatin1String("csv") ? SaveCsv(path) : SavePng(path);
        // Remembered even when the write failed, so the next dialog opens there; a cancel leaves
        // it alone.
        directory_ = QFileInfo(path).absolutePath();
    }
    if (written)
        dialogs_.Message(QStringLiteral("INFO!"),
                         QStringLiteral("File has been saved!\n") + QDir::toNativeSeparators(path));
    exporting_ = false;
    return written ? path : QString();
}

QString GraphExport::Title() const {
    // The plot's own title when it has one, else the name of its file.
    QString title = QString(fileStem_).replace(QLatin1Char('-'), QLatin1Char(' ')).toUpper();
    // The first text element that isn't empty wins. Empty layout cells give null, which the cast
    // passes on as null.
    for (int i = 0; i < plot_.plotLayout()->elementCount(); ++i)
        if (const auto* own = qobject_cast<QCPTextElement*>(plot_.plotLayout()->elementAt(i));
            own && !own->text().isEmpty()) {
            title = own->text();
            break;
        }
    const QString subject = subject_ ? subject_() : QString();
    return subject.isEmpty() ? title : title + QStringLiteral("   ") + subject;
}

// The plot is rendered afresh, not grabbed from the screen, so the save button does not appear in
// the picture.
QImage GraphExport::Picture(const QDateTime& taken) const {
    // A caption band above the plot names the graph and when it was taken;
    // the same two go into the PNG's text chunks.
    const QPixmap plot = plot_.toPixmap();
    const QString title = Title();
    const QString time = taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
    QFont font = plot_.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // With a font height of 16 the band is 24, and a 400 x 300 plot gives a 400 x 324 picture.
    const int band = metrics.height() + 8;
    QImage picture(plot.width(), plot.height() + band, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect caption(6, 0, plot.width() - 12, band);
    // A long title gives way to the time: cut with "..." short of it.
    const int room = caption.width() - metrics.horizontalAdvance(time) - 12;
    // For that plot the caption is 388 wide; a time of 150 pixels leaves the title 388 - 150 - 12
    // = 226.
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(title, Qt::ElideRight, room));
    painter.drawText(caption, Qt::AlignRight | Qt::AlignVCenter, time);
    painter.drawPixmap(0, band, plot);
    painter.end();
    picture.setText(QStringLiteral("Title"), title);
    picture.setText(QStringLiteral("Creation Time"), taken.toString(Qt::ISODate));
    picture.setText(QStringLiteral("Software"), QCoreApplication::applicationName());
    return picture;
}

// The format is named because a bare device has no file suffix to tell it from. A failed encoding
// is returned to the writer through the callback.
bool GraphExport::SavePng(const QString& path) {
    const QImage picture = Picture(QDateTime::currentDateTime());
    const files::WriteOutcome outcome = files::WriteWholeFile(
        path, [&picture](QIODevice& device) { return picture.save(&device, "PNG"); },
        files::NonRegular::Stream);
    if (outcome.written)
        return true;
    dialogs_.Message(QString::fromLatin1(kTitle),
                     tr("The picture could not be written to %1.\n%2")
                         .arg(QDir::toNativeSeparators(path), outcome.reason));
    return false;
}

// Without a table source this returns false with no message, and the empty function is not called;
// Export does not come here in that case.
bool GraphExport::SaveCsv(const QString& path) {
    return table_ && Write(path, CsvText(table_()));
}

bool GraphExport::Write(const QString& path, const QByteArray& bytes) {
    const files::WriteOutcome outcome =
        files::WriteWholeFile(path, bytes, files::NonRegular::Stream);
    if (outcome.written)
        return true;
    dialogs_.Message(QString::fromLatin1(kTitle),
                     tr("The data could not be written to %1.\n%2")
                         .arg(QDir::toNativeSeparators(path), outcome.reason));
    return false;
}

GraphExport& AttachGraphExport(QCustomPlot& plot, toolkit::Dialogs& dialogs,
                               const QString& fileStem, GraphTableSource table) {
    // The constructor makes the plot the parent, so the caller must not delete the object, and the
    // reference ends with the plot.
    return *new GraphExport(plot, dialogs, fileStem, std::move(table));
}

} // namespace measure

#include "moc_graph_export.cpp"

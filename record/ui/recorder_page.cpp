#include "record/ui/recorder_page.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <utility>

namespace record {

namespace {

QLineEdit* Display(QWidget* parent) {
    auto* display = new QLineEdit(parent);
    display->setReadOnly(true);
    display->setFocusPolicy(Qt::NoFocus);
    return display;
}

// A display just wide enough for its widest text, so that no digit is ever
// scrolled out of sight: the text's advance plus the line edit's margins and
// frame, as QLineEdit sizes itself.
void FitWidth(QLineEdit& display, const QString& widest) {
    constexpr int kInnerMargin = 2; // QLineEdit's own margin on either side of the text
    const QMargins text = display.textMargins();
    const QMargins contents = display.contentsMargins();
    const int inner = display.fontMetrics().horizontalAdvance(widest) + 2 * kInnerMargin +
                      text.left() + text.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    option.initFrom(&display);
    option.lineWidth =
        display.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &display);
    const QSize size = display.style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(inner, display.sizeHint().height()), &display);
    display.setMinimumWidth(size.width());
}

// A row of the page: a label and the given field.
QWidget* Row(QWidget& page, const QString& label, QWidget* field) {
    auto* row = new QWidget(&page);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, row);
    text->setMinimumWidth(130);
    layout->addWidget(text);
    field->setParent(row);
    layout->addWidget(field, 1);
    return row;
}

} // namespace

RecorderPage::RecorderPage(QWidget& page)
    : recordFile(new toolkit::PathDisplay(&page)),
      fileButton(new QPushButton(QStringLiteral("RECORD FILE"), &page)),
      review(new QPushButton(QStringLiteral("REVIEW"), &page)),
      replay(new QPushButton(QStringLiteral("REPLAY"), &page)), replaySpeed(new QComboBox(&page)),
      replayPause(new QPushButton(QStringLiteral("PAUSE"), &page)), mode(new QComboBox(&page)),
      panelId(Display(&page)), interval(new QDoubleSpinBox(&page)), values(new QSpinBox(&page)),
      days(Display(&page)), hours(Display(&page)), minutes(Display(&page)), seconds(Display(&page)),
      recordedValues(Display(&page)), remaining(Display(&page)), frames(Display(&page)),
      unwritten(Display(&page)), start(new QPushButton(QStringLiteral("START"), &page)),
      stop(new QPushButton(QStringLiteral("STOP"), &page)),
      manual(new QPushButton(QStringLiteral("RECORD FRAME"), &page)),
      triggeredStart(new QPushButton(QStringLiteral("START TRIGGERED"), &page)) {
    page.setObjectName(QStringLiteral("RECORDER"));
    mode->addItems({QStringLiteral("COUNTED"), QStringLiteral("CONTINUOUS"),
                    QStringLiteral("MANUAL"), QStringLiteral("TRIGGERED")});
    // Committed on Enter, on leaving the field and on the arrows, not on
    // every keystroke (0.1 typed on its way to 0.15 is not raised).
    interval->setRange(0.0, 86400.0);
    interval->setDecimals(2);
    interval->setSingleStep(0.25);
    interval->setValue(1.0);
    interval->setSuffix(QStringLiteral(" s"));
    interval->setKeyboardTracking(false);
    values->setRange(1, 65535);
    values->setValue(100);
    values->setKeyboardTracking(false);

    // The record time gets the page's whole width: its label above, the
    // four displays with their units below.
    recordTimeRow = new QWidget(&page);
    auto* timeLayout = new QGridLayout(recordTimeRow);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(new QLabel(QStringLiteral("RECORD TIME:"), recordTimeRow), 0, 0, 1, 8);
    // The widest each shows: 65535 values at 86400 s are 65535 days; then
    // 23 h, 59 min and 59.99 s.
    struct Part {
        QLineEdit* display;
        const char* unit;
        const char* widest;
    };
    int column = 0;
    for (const Part& part : {Part{days, "d", "65535"}, Part{hours, "h", "23"},
                             Part{minutes, "min", "59"}, Part{seconds, "s", "59.99"}}) {
        part.display->setParent(recordTimeRow);
        part.display->setAlignment(Qt::AlignRight);
        FitWidth(*part.display, QString::fromLatin1(part.widest));
        timeLayout->addWidget(part.display, 1, column++);
        timeLayout->addWidget(new QLabel(QString::fromLatin1(part.unit), recordTimeRow), 1,
                              column++);
    }

    // The path has the page's whole width below its button; REVIEW and
    // REPLAY, which read a record file, share the line below it.
    auto* fileLine = new QVBoxLayout;
    auto* buttonLine = new QHBoxLayout;
    buttonLine->addWidget(fileButton);
    buttonLine->addStretch(1);
    auto* readLine = new QHBoxLayout;
    readLine->addWidget(review);
    readLine->addWidget(replay);
    readLine->addStretch(1);
    fileLine->addLayout(buttonLine);
    fileLine->addWidget(recordFile);
    fileLine->addLayout(readLine);

    intervalRow = Row(page, QStringLiteral("INTERVAL:"), interval);
    valuesRow = Row(page, QStringLiteral("VALUES:"), values);
    recordedRow = Row(page, QStringLiteral("RECORDED VALUES:"), recordedValues);
    remainingRow = Row(page, QStringLiteral("REMAINING:"), remaining);
    framesRow = Row(page, QStringLiteral("FRAMES:"), frames);
    unwrittenRow = Row(page, QStringLiteral("NOT WRITTEN:"), unwritten);
    unwritten->setStyleSheet(QStringLiteral("color: #FF0000;"));
    unwrittenRow->hide();

    // 0: as fast as the views take the frames.
    for (const auto& [text, speed] :
         {std::pair{"x0.5", 0.5}, std::pair{"x1", 1.0}, std::pair{"x2", 2.0}, std::pair{"x5", 5.0},
          std::pair{"x10", 10.0}, std::pair{"FASTEST", 0.0}})
        replaySpeed->addItem(QString::fromLatin1(text), speed);
    replaySpeed->setCurrentIndex(1);
    auto* replayControls = new QWidget(&page);
    auto* replayLayout = new QHBoxLayout(replayControls);
    replayLayout->setContentsMargins(0, 0, 0, 0);
    replaySpeed->setParent(replayControls);
    replayPause->setParent(replayControls);
    replayLayout->addWidget(replaySpeed, 1);
    replayLayout->addWidget(replayPause);
    replayRow = Row(page, QStringLiteral("REPLAY SPEED:"), replayControls);
    replayRow->hide();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {start, triggeredStart, manual, stop})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(&page);
    layout->addLayout(fileLine);
    layout->addWidget(Row(page, QStringLiteral("RECORD MODE:"), mode));
    layout->addWidget(Row(page, QStringLiteral("PANEL ID:"), panelId));
    for (QWidget* row : {replayRow, intervalRow, valuesRow, recordTimeRow, recordedRow,
                         remainingRow, framesRow, unwrittenRow})
        layout->addWidget(row);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

} // namespace record

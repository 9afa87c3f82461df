/*
 * Builds the panel's widgets and fills them from a view that is pulled, not pushed: Repaint calls
 * the function given to SetSource and writes what it returns into the labels and the table. The
 * settings run the other way, from the spin boxes through one handler into settingsEdited, while
 * ShowSettings raises showingSettings_ so that its own values don't come back as edits. The
 * baseline label is left empty and the two baseline buttons unconnected here; they are public
 * members for the panel's user.
 */
#include "quality/ui/live_quality_panel.h"

#include "publish/alarm_message.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quality {

namespace {

constexpr int kRepaintMs = 500;
const QColor kCapable(0xC8, 0xF0, 0xC8);
const QColor kMarginal(0xFF, 0xE0, 0x9A);
const QColor kIncapable(0xFF, 0xB8, 0xB8);

// An absent, infinite or NaN value becomes a dash. The test for a value comes first, since reading
// an empty optional is undefined. With 2 decimals 1.336 becomes 1.34.
QString Number(std::optional<double> value, int decimals) {
    if (!value || !std::isfinite(*value))
        return QStringLiteral("-");
    return QString::number(*value, 'f', decimals);
}

// The range goes in before a value does: setValue clamps to the range in force, and a new QSpinBox
// stops at 99.
QSpinBox* Spin(int minimum, int maximum, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setAccelerated(true);
    return spin;
}

QString SignalText(std::uint8_t bits, const AxisNames& names) {
    QStringList out;
    for (const char* n : SignalNames(bits, names))
        out << QLatin1String(n);
    return out.join(QStringLiteral(", "));
}

} // namespace

LiveQualityPanel::LiveQualityPanel(measure::RepaintThrottle* throttle, QWidget* parent)
    : QWidget(parent), Repaintable(throttle) {
    SetMinimumInterval(kRepaintMs);
    alarmLabel = new QLabel(this);
    alarmLabel->setObjectName(QStringLiteral("liveAlarm"));
    QFont bold = alarmLabel->font();
    bold.setBold(true);
    alarmLabel->setFont(bold);
    alarmLabel->setWordWrap(true);
    framesLabel = new QLabel(this);
    windowFrames = Spin(session::LiveStatisticsChoice::kMinWindow,
                        session::LiveStatisticsChoice::kMaxWindow, this);
    baselineFrames = Spin(session::LiveStatisticsChoice::kMinBaseline,
                          session::LiveStatisticsChoice::kMaxBaseline, this);
    alarmFrames = Spin(session::LiveStatisticsChoice::kMinAlarm,
                       session::LiveStatisticsChoice::kMaxAlarm, this);
    closeButton = new QPushButton(QStringLiteral("CLOSE"), this);
    baselineLabel = new QLabel(this);
    baselineLabel->setWordWrap(true); // many colours kept: more lines, not a wider panel
    keepBaseline = new QPushButton(QStringLiteral("KEEP BASELINE"), this);
    firstFrames = new QPushButton(QStringLiteral("FIRST FRAMES"), this);
    keepBaseline->setToolTip(QStringLiteral("The following runs judge each colour against the "
                                            "baseline it has in this run"));
    firstFrames->setToolTip(
        QStringLiteral("The following runs take each colour's first frames as its baseline"));
    const QString next = QStringLiteral(" (taken at the next GO or recording)");
    windowFrames->setToolTip(QStringLiteral("The figures cover each colour's last N frames") +
                             next);
    baselineFrames->setToolTip(
        QStringLiteral("The control limits come from each colour's first N frames of the run") +
        next);
    alarmFrames->setToolTip(QStringLiteral("The drift alarm comes after M frames of a colour in a "
                                           "row beyond a limit and ends after M within") +
                            next);

    table = new QTableWidget(0, kLiveColumns, this);
    // The labels stand in the order of LiveColumn, so a column moved in the enum has to move here
    // too. This call also creates the header items that Repaint later uses without a null check.
    table->setHorizontalHeaderLabels({"COLOR", "FRAMES", "IN TOL", "P95", "Cpk X", "Cpk Y",
                                      "Cpk INT", "BEYOND", "T2 >", "ALARM", "MEAN X", "MEAN Y",
                                      "MEAN INT"});
    table->horizontalHeaderItem(ColInTolerance)->setToolTip(QStringLiteral("Share in tolerance"));
    table->horizontalHeaderItem(ColFractionP95)
        ->setToolTip(
            QStringLiteral("95th percentile of the distance as a fraction of the tolerance"));
    table->horizontalHeaderItem(ColBeyond)->setToolTip(
        QStringLiteral("Frames beyond the control limits (rule 1) of X, Y and INT"));
    table->horizontalHeaderItem(ColBeyondT2)
        ->setToolTip(QStringLiteral("Frames beyond the T2 limit"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);

    auto* title = new QLabel(QStringLiteral("LIVE QUALITY"), this);
    title->setFont(bold);
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addWidget(framesLabel, 1);
    top->addWidget(closeButton);
    auto* settings = new QHBoxLayout;
    settings->addWidget(new QLabel(QStringLiteral("WINDOW"), this));
    settings->addWidget(windowFrames);
    settings->addWidget(new QLabel(QStringLiteral("BASELINE"), this));
    settings->addWidget(baselineFrames);
    settings->addWidget(new QLabel(QStringLiteral("ALARM AFTER"), this));
    settings->addWidget(alarmFrames);
    settings->addWidget(new QLabel(QStringLiteral("frames"), this));
    settings->addStretch(1);
    auto* baseline = new QHBoxLayout;
    baseline->addWidget(baselineLabel, 1);
    baseline->addWidget(keepBaseline);
    baseline->addWidget(firstFrames);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(settings);
    layout->addLayout(baseline);
    layout->addWidget(alarmLabel);
    layout->addWidget(table, 1);

    // A change in one box sends all three values. Keyboard tracking keeps Qt's default, so a
    // partly typed number that is in range is sent too.
    const auto edited = [this] {
        if (showingSettings_)
            return;
        Q_EMIT settingsEdited(
            {windowFrames->value(), baselineFrames->value(), alarmFrames->value()});
    };
    for (QSpinBox* spin : {windowFrames, baselineFrames, alarmFrames})
        connect(spin, &QSpinBox::valueChanged, this, edited);
    connect(closeButton, &QPushButton::clicked, this, &LiveQualityPanel::closeRequested);
}

// setValue emits valueChanged before it returns, so the flag covers these calls. Without it the
// first one would send the new window with the old baseline and alarm run.
void LiveQualityPanel::ShowSettings(const session::LiveStatisticsChoice& choice) {
    showingSettings_ = true;
    windowFrames->setValue(choice.windowFrames);
    baselineFrames->setValue(choice.baselineFrames);
    alarmFrames->setValue(choice.alarmFrames);
    showingSettings_ = false;
}

// The unrounded value decides: 1.328 is shown as 1.33 but is still amber. NaN would fail both
// tests and come out red; Repaint keeps it away.
QColor LiveQualityPanel::CpkColour(double cpk) {
    return cpk >= 1.33 ? kCapable : cpk >= 1.0 ? kMarginal : kIncapable;
}

void LiveQualityPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The button that opened the panel is hidden now: the focus goes to the
    // table, not to a setting that a key would change.
    table->setFocus();
    // Changes that came while the panel was hidden weren't painted, so the cells may be old by
    // now.
    MarkDirty();
}

void LiveQualityPanel::Repaint() {
    // Only what changed is set: every change of a cell makes the table measure
    // its columns again, and a style sheet set polishes the label anew.
    const LiveQualityView view = source_ ? source_() : LiveQualityView{};
    // Also taken when no source is set. The cleared alarm text differs from "No drift alarm", so
    // the next full repaint sets both its text and its colour again.
    if (!view.figures) {
        table->setRowCount(0);
        framesLabel->setText(QStringLiteral("- starts with GO or a recording"));
        alarmLabel->clear();
        return;
    }
    framesLabel->setText(QStringLiteral("%1 frames in the run, %2 without a colour")
                             .arg(view.frames)
                             .arg(view.figures->uncolouredLines));
    // view.alarm is a borrowed pointer, read here and again for the rows, so it must stay valid
    // until Repaint returns. A null pointer and an empty text both give the green "No drift
    // alarm".
    const QString alarm =
        view.alarm ? publish::ActiveAlarmsText(*view.alarm, view.names) : QString();
    const QString alarmText = alarm.isEmpty() ? QStringLiteral("No drift alarm") : alarm;
    // The colour can hang on the text's comparison because the green text is one fixed wording: a
    // change between alarm and no alarm changes the text too.
    if (alarmLabel->text() != alarmText) {
        alarmLabel->setText(alarmText);
        alarmLabel->setStyleSheet(alarm.isEmpty() ? QStringLiteral("color:#006400")
                                                  : QStringLiteral("color:#B00000"));
    }
    const auto header = [this](int column, const QString& text) {
        if (table->horizontalHeaderItem(column)->text() != text)
            table->horizontalHeaderItem(column)->setText(text);
    };
    const std::array<const char*, kAxes> names{view.names.first, view.names.second,
                                               view.names.third};
    // The offsets need the mean and the Cpk columns side by side in axis order: a = 2 gives
    // ColMeanX + 2 = ColMeanInt and ColCpkX + 2 = ColCpkInt.
    for (int a = 0; a < kAxes; ++a) {
        const QLatin1String name(names[static_cast<std::size_t>(a)]);
        header(ColMeanX + a, QStringLiteral("MEAN ") + name);
        header(ColCpkX + a, QStringLiteral("Cpk ") + name);
    }

    const std::vector<ColourFigures>& colours = view.figures->colours;
    // Rows go by position, not by colour: when a colour joins in the middle, the rows below take
    // on other colours' figures. Added rows have no items until cell creates them.
    if (table->rowCount() != static_cast<int>(colours.size()))
        table->setRowCount(static_cast<int>(colours.size()));
    // The empty default brush also resets a cell: one that was red for an alarm loses its colour
    // once a repaint passes no brush.
    auto cell = [this](int row, int column, const QString& text, const QBrush& background = {}) {
        QTableWidgetItem* item = table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
        item->setText(text); // no change when equal
        if (item->background() != background)
            item->setBackground(background);
    };
    for (int row = 0; row < static_cast<int>(colours.size()); ++row) {
        const ColourFigures& f = colours[static_cast<std::size_t>(row)];
        cell(row, ColColour, QString::number(f.colour));
        cell(row, ColFrames, QString::number(f.lines));
        // The share is a fraction of 1: 0.9731 is shown as 97.3%.
        cell(row, ColInTolerance, QString::number(100.0 * f.inToleranceShare, 'f', 1) + '%');
        cell(row, ColFractionP95, Number(f.fractionP95, 2));
        for (int a = 0; a < kAxes; ++a) {
            const AxisFigures& axis = f.axes[static_cast<std::size_t>(a)];
            cell(row, ColMeanX + a, Number(axis.mean, 1));
            // The same test as in Number, so a cell that shows a dash gets no rating colour.
            const bool rated = axis.cpk && std::isfinite(*axis.cpk);
            cell(row, ColCpkX + a, Number(axis.cpk, 2),
                 rated ? QBrush(CpkColour(*axis.cpk)) : QBrush());
        }
        cell(row, ColBeyond,
             QStringLiteral("%1 / %2 / %3")
                 .arg(f.axes[0].rules.beyond)
                 .arg(f.axes[1].rules.beyond)
                 .arg(f.axes[2].rules.beyond));
        cell(row, ColBeyondT2, QString::number(f.beyondT2));
        // Without an alarm object the bits are 0 and the cell has no background; one set bit is
        // enough to turn it red.
        const std::uint8_t active = view.alarm ? view.alarm->Active(f.colour) : 0;
        cell(row, ColAlarm, SignalText(active, view.names), active ? QBrush(kIncapable) : QBrush());
    }
}

} // namespace quality

#include "moc_live_quality_panel.cpp"

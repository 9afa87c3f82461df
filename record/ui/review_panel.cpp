/*
 * Shows one series of record lines in several views and keeps them on the same line. Show and
 * SeriesGrew hand the series to the table, the colour plane and the traces, which read it through
 * pointers. The cursor itself lives in the traces: a chosen table row goes to them, and their
 * cursorMoved comes back through FollowCursor to the table, colour plane and readout. SET SPAN and
 * CLEAR SPAN only emit spanChosen; the shading changes when the owner calls ShowSpan.
 */
#include "record/ui/review_panel.h"

#include "config/parameter_model.h"
#include "config/windows1252.h"
#include "measure/ui/live_plot.h"
#include "record/ui/review_colour_view.h"
#include "record/ui/review_lines_model.h"
#include "record/ui/review_traces.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace record {

namespace {

// FillSummary writes its cells in this order by position: three figures for the colour, then mean,
// minimum, maximum and deviation for X, Y and INT, so 3 + 3 * 4 = 15. A column added here needs
// its cell there.
const QStringList kSummaryColumns = {
    QStringLiteral("COLOR"),   QStringLiteral("COUNT"),   QStringLiteral("SHARE %"),
    QStringLiteral("X MEAN"),  QStringLiteral("X MIN"),   QStringLiteral("X MAX"),
    QStringLiteral("X SD"),    QStringLiteral("Y MEAN"),  QStringLiteral("Y MIN"),
    QStringLiteral("Y MAX"),   QStringLiteral("Y SD"),    QStringLiteral("INT MEAN"),
    QStringLiteral("INT MIN"), QStringLiteral("INT MAX"), QStringLiteral("INT SD")};

// A line without a colour stands out in the summary.
const QColor kNoColourBackground(0xFF, 0xD0, 0xD0);

} // namespace

// The widgets made without a parent get one when they are put into the splitter, a tab or the
// summary page's layout below.
ReviewPanel::ReviewPanel(QWidget* parent)
    : QWidget(parent), file_(new QLabel(this)),
      whole_(new QPushButton(QStringLiteral("WHOLE FILE"), this)),
      span_(new QPushButton(QStringLiteral("SET SPAN"), this)),
      clearSpan_(new QPushButton(QStringLiteral("CLEAR SPAN"), this)), quality_(new QWidget),
      close_(new QPushButton(QStringLiteral("CLOSE"), this)), tabs_(new QTabWidget(this)),
      traces_(new ReviewTraces), lines_(new QTableView), model_(new ReviewLinesModel(this)),
      colourView_(new ReviewColourView), counts_(new QLabel), summary_(new QTableWidget),
      readout_(new QLabel(this)) {
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file_->setMinimumWidth(50);
    // The name's own width is ignored, so a long file name cannot widen the panel; the minimum
    // above keeps part of it visible.
    file_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("REVIEW:"), this));
    top->addWidget(file_, 1);
    top->addWidget(span_);
    top->addWidget(clearSpan_);
    top->addWidget(whole_);
    top->addWidget(close_);

    // The model has to be set before the connection to selectionModel() below, because setModel
    // gives the view a new selection model.
    lines_->setModel(model_);
    lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lines_->setSelectionMode(QAbstractItemView::SingleSelection);
    lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_->verticalHeader()->hide();
    // Fixed row heights and column widths: a million rows need no measuring.
    lines_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lines_->verticalHeader()->setDefaultSectionSize(lines_->fontMetrics().height() + 4);
    // Each column as wide as its name or its widest value, whichever is wider.
    lines_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Measured in bold, so that a name still fits where the header is drawn bold.
    QFont headerFont = lines_->horizontalHeader()->font();
    headerFont.setBold(true);
    const QFontMetrics header(headerFont);
    for (int c = 0; c < ReviewLinesModel::kColumns; ++c) {
        // Sample texts stand in for the values, so the widths are known before any line is loaded
        // and no row is read for them.
        const QString widest = c == ReviewLinesModel::Date   ? QStringLiteral("00-00-00000")
                               : c == ReviewLinesModel::Time ? QStringLiteral("00:00:000")
                               : c == ReviewLinesModel::Line ? QStringLiteral("00000000")
                                                             : QStringLiteral("-000000");
        // The 12 pixels are room around the text: a name 30 wide over values 49 wide gives a
        // column of 61.
        lines_->setColumnWidth(c,
                               std::max(header.horizontalAdvance(ReviewLinesModel::ColumnName(c)),
                                        lines_->fontMetrics().horizontalAdvance(widest)) +
                                   12);
    }

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(traces_);
    split->addWidget(lines_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    tabs_->addTab(split, QStringLiteral("TRACES"));
    tabs_->addTab(colourView_, QStringLiteral("2D VIEW"));

    auto* summaryPage = new QWidget;
    auto* summaryLayout = new QVBoxLayout(summaryPage);
    summaryLayout->setContentsMargins(2, 2, 2, 2);
    counts_->setWordWrap(true);
    counts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryLayout->addWidget(counts_);
    summary_->setColumnCount(int(kSummaryColumns.size()));
    summary_->setHorizontalHeaderLabels(kSummaryColumns);
    summary_->verticalHeader()->hide();
    summary_->verticalHeader()->setDefaultSectionSize(summary_->fontMetrics().height() + 6);
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summaryLayout->addWidget(summary_, 1);
    tabs_->addTab(summaryPage, QStringLiteral("SUMMARY"));
    tabs_->addTab(quality_, QStringLiteral("QUALITY"));
    clearSpan_->setEnabled(false);

    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readout_->setWordWrap(true);
    readout_->setFrameShape(QFrame::StyledPanel);
    // Ignored across, as for the file name: the long readout wraps within the panel's width
    // instead of setting it.
    readout_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(tabs_, 1);
    layout->addWidget(readout_);

    connect(close_, &QPushButton::clicked, this, &ReviewPanel::closeRequested);
    // Changes the view only; the cursor and the span stay where they are.
    connect(whole_, &QPushButton::clicked, traces_, &ReviewTraces::ShowWhole);
    connect(span_, &QPushButton::clicked, this, [this] {
        const LineRange lines = traces_->LinesInView();
        // A view that holds no line is sent as no span, the same as CLEAR SPAN, so listeners get
        // no empty range from here.
        Q_EMIT spanChosen(lines.empty() ? std::nullopt : std::optional<LineRange>(lines));
    });
    connect(clearSpan_, &QPushButton::clicked, this, [this] { Q_EMIT spanChosen(std::nullopt); });
    connect(traces_, &ReviewTraces::cursorMoved, this, &ReviewPanel::FollowCursor);
    // The table has one row per line of the series in the same order, so a row number is the line
    // index the traces take.
    connect(lines_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // When FollowCursor sets the row itself, this is called too; without the flag the
                // line would go back to the traces and the cursor would be placed and drawn a
                // second time.
                if (!following_ && current.isValid())
                    traces_->SetCursorLine(std::size_t(current.row()));
            });
    ShowSpan(std::nullopt);
}

// Both pointers are kept, and either may be null. The views get the new series before the cursor
// is put on its first line, since FollowCursor reads the text from the model and selects a row in
// it.
void ReviewPanel::Show(const RecordReview* review, const RecordedSeries* series) {
    review_ = review;
    series_ = series;
    model_->SetColumns(series != nullptr ? &series->columns() : nullptr);
    colourView_->SetColumns(series != nullptr ? &series->columns() : nullptr);
    traces_->SetIndex(series);
    // Lines without a file: the frames of the recording (or replay) running.
    file_->setText(review != nullptr   ? QFileInfo(review->path).fileName()
                   : series != nullptr ? QStringLiteral("RECORDED FRAMES")
                                       : QString());
    file_->setToolTip(review != nullptr ? review->path : QString());
    FillSummary();
    FollowCursor(0);
    ShowSpan(std::nullopt); // a new series has no span yet
}

void ReviewPanel::SeriesGrew() {
    if (series_ == nullptr)
        return;
    // Asked before the model grows, as afterwards the table is no longer empty.
    const bool wasEmpty = model_->rowCount() == 0;
    model_->ColumnsGrew();
    colourView_->ColumnsGrew();
    traces_->SeriesGrew();
    // Show left the readout at NO LINES and no row chosen for an empty series; the first lines to
    // arrive make up for that. Later growth leaves the cursor's line as it is, so nothing has to
    // follow.
    if (wasEmpty)
        FollowCursor(traces_->cursorLine());
}

void ReviewPanel::SetTeachFigures(const measure::TeachFigureSet& figures,
                                  const measure::RowColourTable& colours,
                                  const measure::Extents& extents) {
    // Stored before FillSummary runs, which paints the COLOR cells from this copy; a change of
    // colours therefore refills the summary.
    colours_ = colours;
    colourView_->SetTeachFigures(figures, colours, extents);
    model_->SetRowColours(colours);
    FillSummary();
}

// The table's headings and the readout keep their names in every mode, as ColumnName takes no
// mode.
void ReviewPanel::ApplyLabels(int calculationMode) {
    traces_->ApplyLabels(calculationMode);
    colourView_->ApplyLabels(calculationMode);
}

// Only displays the span: it emits nothing, so it can answer a change of span without starting
// another.
void ReviewPanel::ShowSpan(const std::optional<LineRange>& span) {
    traces_->ShowSpan(span);
    clearSpan_->setEnabled(span.has_value());
    const QString what = QStringLiteral(
        "The lines shown on the traces become the span: each colour's lines in it are its "
        "baseline on the QUALITY tab, and TEACH SPAN teaches from them.");
    if (span && series_ != nullptr && span->end <= series_->size())
        span_->setToolTip(what + QStringLiteral("\nSpan: file lines %1 to %2.")
                                     .arg(series_->columns().fileLine[span->begin])
                                     .arg(series_->columns().fileLine[span->end - 1]));
    else
        span_->setToolTip(what);
}

// Goes to the traces alone; the other views follow through cursorMoved, which is emitted only if
// the line changed.
void ReviewPanel::SetCursorLine(std::size_t line) {
    traces_->SetCursorLine(line);
}

std::size_t ReviewPanel::cursorLine() const {
    return traces_->cursorLine();
}

// Takes the index in the series, not the line number in the file. The cell texts come from the
// table's model, so the readout and the table agree.
QString ReviewPanel::ReadoutText(std::size_t line) const {
    if (series_ == nullptr || line >= series_->size())
        return QStringLiteral("NO LINES");
    QStringList parts;
    parts << QStringLiteral("LINE %1").arg(model_->Text(line, ReviewLinesModel::Line))
          << model_->Text(line, ReviewLinesModel::Date) + QLatin1Char(' ') +
                 model_->Text(line, ReviewLinesModel::Time);
    for (int c = ReviewLinesModel::Red; c < ReviewLinesModel::kColumns; ++c)
        parts << ReviewLinesModel::ColumnName(c) + QLatin1Char(' ') + model_->Text(line, c);
    return parts.join(QStringLiteral("   "));
}

// The cursor moved on the traces: the table's row, the colour plane's
// crosshair and the readout go with it.
void ReviewPanel::FollowCursor(std::size_t line) {
    // Set before the check, so that an empty series shows NO LINES instead of the last text.
    readout_->setText(ReadoutText(line));
    if (series_ == nullptr || line >= series_->size())
        return;
    colourView_->SetCursorLine(line);
    // Held while the row changes, so that the table's handler does not send the line back to the
    // traces.
    following_ = true;
    const QModelIndex row = model_->index(int(line), 0);
    lines_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    lines_->scrollTo(row);
    following_ = false;
}

// Rebuilds the whole table from the review. A recording has no review, so its summary and counts
// are left blank.
void ReviewPanel::FillSummary() {
    summary_->setRowCount(0);
    if (review_ == nullptr) {
        counts_->clear();
        return;
    }
    const RecordSummary& s = review_->summary;
    QStringList ids;
    for (const QByteArray& id : s.panelIds)
        ids << config::FromWindows1252(id);
    // The panel IDs are filled in last: each arg() searches the text made so far, and a percent
    // sign in an ID could be taken for a place by a later one.
    counts_->setText(
        QStringLiteral("LINES: %1   DATA LINES: %2   SKIPPED LINES: %3   HEADER BLOCKS: %4%5%6")
            .arg(s.lines)
            .arg(s.dataLines)
            .arg(s.skippedLines)
            .arg(s.headerBlocks)
            .arg(s.lastLineCut ? QStringLiteral("   LAST LINE CUT") : QString())
            .arg(ids.isEmpty() ? QString()
                               : QStringLiteral("\nPANEL ID: ") + ids.join(QStringLiteral(", "))));
    summary_->setRowCount(int(s.colours.size()));
    int row = 0;
    for (const ColourSummary& c : s.colours) {
        // The share is a fraction and is shown in percent: 0.256 becomes 25.60.
        QStringList cells{c.color == kNoColour ? QStringLiteral("255 NONE")
                                               : QString::number(c.color),
                          QString::number(c.count), QString::number(c.share * 100, 'f', 2)};
        for (const ValueStats* v : {&c.x, &c.y, &c.intensity})
            cells << QString::number(v->mean, 'f', 2) << QString::number(v->min)
                  << QString::number(v->max) << QString::number(v->sd, 'f', 2);
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.color == kNoColour)
                item->setBackground(kNoColourBackground);
            summary_->setItem(row, col, item);
        }
        // Tested before the colour table is indexed. Only the COLOR cell takes the teach row's
        // colour, with white digits below half lightness: a dark blue of 0, 0, 128 has about 64
        // and gets white.
        if (c.color < config::kTeachRows) {
            const QColor colour = measure::ColourOf(colours_[c.color]);
            summary_->item(row, 0)->setBackground(colour);
            summary_->item(row, 0)->setForeground(colour.lightness() < 128 ? Qt::white : Qt::black);
        }
        ++row;
    }
    // Done after filling, since the widths come from the cells.
    summary_->resizeColumnsToContents();
}

} // namespace record

#include "moc_review_panel.cpp"

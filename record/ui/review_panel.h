// REVIEWP: a record file under review, shown in place of the data panel.
// The traces over the file's time axis with the cursor; below them the lines
// as a table that follows the cursor (and moves it when a row is chosen);
// the colour plane with the teach ellipses and the points; the summary per
// COLOR with the line counts; the quality statistics (a page the quality
// views fill); a readout of the cursor's line under all tabs. SET SPAN takes
// the lines shown on the traces as the span the quality views use.
#pragma once

#include "measure/row_colours.h"
#include "measure/teach_figures.h"
#include "record/record_review.h"
#include "record/recorded_series.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace record {

class ReviewColourView;
class ReviewLinesModel;
class ReviewTraces;

class ReviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReviewPanel(QWidget* parent = nullptr);

    // The lines to show (none: empty) and the record file they were read
    // from (none: a recording, no summary); both outlive their use.
    void Show(const RecordReview* review, const RecordedSeries* series);
    // The series shown took more lines (a recording): the table, the traces
    // and the colour plane add them; the cursor and the view stay.
    void SeriesGrew();
    void SetTeachFigures(const measure::TeachFigureSet& figures,
                         const measure::RowColourTable& colours, const measure::Extents& extents);
    void ApplyLabels(int calculationMode);
    // Puts the cursor on a line: traces, table, colour plane and readout.
    void SetCursorLine(std::size_t line);
    std::size_t cursorLine() const;

    // The readout of a line: its number in the file, date, time and every column.
    QString ReadoutText(std::size_t line) const;

    ReviewTraces* traces() const { return traces_; }
    ReviewColourView* colourView() const { return colourView_; }
    QTableView* lines() const { return lines_; }
    ReviewLinesModel* linesModel() const { return model_; }
    QTableWidget* summary() const { return summary_; }
    QLabel* counts() const { return counts_; }
    QLabel* readout() const { return readout_; }
    QLabel* fileLabel() const { return file_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* wholeButton() const { return whole_; }
    QPushButton* spanButton() const { return span_; }
    QPushButton* clearSpanButton() const { return clearSpan_; }
    // The QUALITY tab's page, which the quality views fill.
    QWidget* qualityArea() const { return quality_; }
    // Shades the span on the traces and names it on SET SPAN's tooltip.
    void ShowSpan(const std::optional<LineRange>& span);
    QPushButton* closeButton() const { return close_; }

Q_SIGNALS:
    void closeRequested();
    // SET SPAN: the lines shown on the traces; CLEAR SPAN: none.
    void spanChosen(const std::optional<record::LineRange>& span);

private:
    void FollowCursor(std::size_t line);
    void FillSummary();

    const RecordReview* review_ = nullptr;
    const RecordedSeries* series_ = nullptr;
    QLabel* file_;
    QPushButton* whole_;
    QPushButton* span_;
    QPushButton* clearSpan_;
    QWidget* quality_;
    QPushButton* close_;
    QTabWidget* tabs_;
    ReviewTraces* traces_;
    QTableView* lines_;
    ReviewLinesModel* model_;
    ReviewColourView* colourView_;
    QLabel* counts_;
    QTableWidget* summary_;
    QLabel* readout_;
    measure::RowColourTable colours_{};
    bool following_ = false;
};

} // namespace record

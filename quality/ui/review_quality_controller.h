// The QUALITY tab of the review: the quality statistics of the series'
// lines (a record file or the recording the review follows) against the
// teach table the panels hold, worked out when the tab is shown and again
// when the lines, the teach table, the span or the baseline change. A span
// chosen on the traces is each colour's baseline; without one the first N
// lines of each colour are. TEACH SPAN teaches the chosen colour's lines in
// the span into the No. row, as the other teach functions do (the grid, the
// model and the unsent-changes mark follow), after a question when its
// tolerance region would overlap that of another row in use.
#pragma once

#include "pages/page_controller.h"
#include "quality/column_statistics.h"

#include <optional>

namespace quality {

class QualityView;

// The question before a teach whose region overlaps those of `rows`.
QString OverlapQuestion(int row, const std::vector<int>& rows);

class ReviewQualityController : public pages::PageController {
    Q_OBJECT
public:
    ReviewQualityController(pages::PageContext& context, QWidget& area);
    ~ReviewQualityController() override;

    QualityView& view() { return *view_; }
    // The figures shown (none before the tab was first shown with lines).
    const QualityFigures* figures() const { return figures_ ? &*figures_ : nullptr; }
    void TeachSpan();

private:
    void MarkStale();
    void Refresh();
    void ShowChosen();
    QString BaselineText() const;

    static constexpr int kRecordingRefreshMs = 250;
    QualityView* view_; // owned by the area
    std::optional<QualityStatistics> statistics_;
    std::optional<QualityFigures> figures_;
    bool stale_ = true;
    bool refreshPending_ = false;
};

} // namespace quality

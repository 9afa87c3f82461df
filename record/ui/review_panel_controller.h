// The controller of REVIEWP, the review of a record file: shown in place of
// the data panel when the session has read a record file (REVIEW on the
// recorder page, kalvoro3-scope --review FILE, a file dropped on the main
// window). The teach ellipses and the row colours follow the model; the
// traces and the colour plane can be saved as PNG, the summary as CSV.
#pragma once

#include "measure/ui/graph_export.h"
#include "pages/page_controller.h"
#include "record/record_review.h"

#include <chrono>

namespace record {

class ReviewPanel;

// The summary per COLOR as a table: COLOR, COUNT, SHARE (%), and mean,
// minimum, maximum and standard deviation of X, Y and INT.
measure::GraphTable SummaryTable(const RecordReview& review);

class ReviewPanelController : public pages::PageController {
    Q_OBJECT
public:
    ReviewPanelController(pages::PageContext& context, QWidget& panel);
    ~ReviewPanelController() override;

    ReviewPanel& view() { return *view_; }
    // Reads the file through the session; the panel follows.
    void OpenReview(const QString& path);
    // EXPORT REPORT: asks for the PDF's name and writes the shift report of
    // the file against the teach grid; a failed write is told.
    void ExportReport();

private:
    void Show(const RecordReview& review);
    void RedrawTeachFigures();
    void FollowRecording();

    static constexpr std::chrono::milliseconds kRecordingRefresh{100};
    ReviewPanel* view_; // owned by the panel
    bool refreshPending_ = false;
};

} // namespace record

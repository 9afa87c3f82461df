// The session's record file under review: read once, its lines taken as the
// recorded series, its summary held here, followed by the review panel.
#include "session/session.h"

#include <algorithm>

namespace session {

bool Session::OpenReview(const QString& path) {
    QString reason;
    std::optional<record::RecordReview> read = record::LoadRecordFile(path, &reason);
    if (!read) {
        Q_EMIT reviewFailed(path, reason);
        return false;
    }
    // The old review lives until the views have taken the new one.
    const std::unique_ptr<record::RecordReview> old = std::move(review_);
    series_ = record::RecordedSeries(std::move(read->columns));
    seriesHoldsFile_ = true;
    read->columns = {};
    review_ = std::make_unique<record::RecordReview>(std::move(*read));
    reviewSpan_.reset();
    Q_EMIT reviewLoaded(*review_);
    return true;
}

void Session::SetReviewSpan(const std::optional<record::LineRange>& span) {
    std::optional<record::LineRange> kept;
    if (span && span->begin < std::min(span->end, series_.size()))
        kept = record::LineRange{span->begin, std::min(span->end, series_.size())};
    if (kept == reviewSpan_)
        return;
    reviewSpan_ = kept;
    Q_EMIT reviewSpanChanged();
}

} // namespace session

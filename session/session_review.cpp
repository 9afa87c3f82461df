// The session's record file under review: read once, its lines taken as the
// recorded series, its summary held here, followed by the review panel.
#include "session/session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <algorithm>

namespace session {

namespace {
// Files from this size on are read on a thread of their own (about 17000
// lines); smaller ones take a moment and are read at once.
constexpr qint64 kReadAsideBytes = qint64{1} << 20;
} // namespace

bool Session::OpenReview(const QString& path) {
    if (reviewLoading_)
        return false; // one read at a time; the one under way goes on
    QString reason;
    std::optional<record::RecordReview> read;
    reviewCancelled_ = false;
    if (QFileInfo(path).size() < kReadAsideBytes) {
        read = record::LoadRecordFile(path, &reason);
    } else {
        // A large file, or one on a share that stalls: the window goes on
        // (STOP, closing it, a stop signal) while a thread reads.
        reviewLoading_ = true;
        record::ReadProgress progress;
        progress.cancelled = &reviewCancelled_;
        // The reader waits for each step to be shown, so a STOP in answer to
        // it ends the read before the next chunk.
        progress.advanced = [this](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { Q_EMIT reviewProgress(done, total); },
                Qt::BlockingQueuedConnection);
        };
        QEventLoop wait;
        const std::unique_ptr<QThread> reader(
            QThread::create([&] { read = record::LoadRecordFile(path, &reason, &progress); }));
        QObject::connect(reader.get(), &QThread::finished, &wait, &QEventLoop::quit);
        reader->start();
        wait.exec();
        // The loop also ends when the program quits: the read is then
        // cancelled, and its last step is still served while it ends.
        if (!reader->isFinished())
            CancelReview();
        while (!reader->wait(QDeadlineTimer(20)))
            QCoreApplication::processEvents();
        reviewLoading_ = false;
    }
    if (!read && reason == QLatin1String(record::kReadCancelled)) {
        // Cancelled by the operator: no fault, the review held stays.
        statusLog_.Append(
            QStringLiteral("THE REVIEW OF THE RECORD FILE WAS CANCELLED:\n%1\n\n").arg(path));
        return false;
    }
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

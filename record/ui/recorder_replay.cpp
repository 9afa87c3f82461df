// The recorder page's replay: REPLAY chooses a record file, the session's
// replay plays it through the live views as the busy operation, the speed
// ring and the pause button steer it while it plays.
#include "record/ui/recorder_page_controller.h"

#include "record/record_review.h"
#include "session/replay.h"
#include "toolkit/busy_state.h"
#include "toolkit/dialogs.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>

namespace record {

namespace {
// The foot line names the replay's progress at most this often (and at its end).
constexpr qint64 kNameEveryMs = 100;
} // namespace

void RecorderPageController::ConnectReplayControls() {
    connect(view_.replaySpeed, &QComboBox::currentIndexChanged, this, [this] {
        if (replay_ != nullptr)
            replay_->SetSpeed(view_.replaySpeed->currentData().toDouble());
    });
    connect(view_.replayPause, &QPushButton::clicked, this, [this] {
        if (replay_ != nullptr)
            replay_->SetPaused(!replay_->paused());
    });
}

void RecorderPageController::ReplayRecordFile() {
    if (const QString path = ChooseFileToRead(QStringLiteral("REPLAY!")); !path.isEmpty())
        PlayReplay(path);
}

void RecorderPageController::PlayReplay(const QString& path) {
    session::Replay replay(context_.session);
    QString reason;
    if (!replay.Open(path, &reason)) {
        context_.dialogs.Message(QStringLiteral("ATTENTION!"), UnreadableFileText(path, reason));
        return;
    }
    context_.busy.RunExclusive([&] {
        const auto name = [this, &replay](std::size_t played, std::size_t total) {
            context_.busy.NameOperation(
                QStringLiteral("REPLAY %1/%2%3")
                    .arg(played)
                    .arg(total)
                    .arg(replay.paused() ? QStringLiteral(" PAUSED") : QString()));
        };
        QElapsedTimer sinceNamed;
        sinceNamed.start();
        const auto progress =
            connect(&replay, &session::Replay::progress, this,
                    [name, &sinceNamed](std::size_t played, std::size_t total) {
                        if (played > 1 && played < total && sinceNamed.elapsed() < kNameEveryMs)
                            return;
                        sinceNamed.restart();
                        name(played, total);
                    });
        const auto paused = connect(&replay, &session::Replay::changed, this, [&, name] {
            view_.replayPause->setText(replay.paused() ? QStringLiteral("PLAY")
                                                       : QStringLiteral("PAUSE"));
            name(replay.played(), replay.lines().size());
        });
        replay.SetSpeed(view_.replaySpeed->currentData().toDouble());
        view_.replayPause->setText(QStringLiteral("PAUSE"));
        view_.replayRow->show();
        name(0, replay.lines().size());
        replay_ = &replay;
        view_.review->setEnabled(false); // a review would take the replay's series
        replay.Run();
        view_.review->setEnabled(true);
        replay_ = nullptr;
        view_.replayRow->hide();
        disconnect(progress);
        disconnect(paused);
    });
}

} // namespace record

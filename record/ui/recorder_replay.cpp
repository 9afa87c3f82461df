// The recorder page's replay: REPLAY chooses a record file, the session's
// replay plays it through the live views as the busy operation, the speed
// ring and the pause button steer it while it plays.
#include "record/ui/recorder_page_controller.h"

#include "record/record_review.h"
#include "session/replay.h"
#include "toolkit/busy_state.h"
#include "toolkit/dialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

namespace record {

namespace {
// The foot line names the replay's progress this often (and at its end).
constexpr std::size_t kNameEvery = 25;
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
    const QFileInfo current(recordFile_);
    const toolkit::FileChoice choice = context_.dialogs.SelectFile(
        recordFile_.isEmpty() ? QString() : current.absolutePath(),
        recordFile_.isEmpty() ? QString::fromLatin1(kDefaultRecordFileName) : current.fileName(),
        QStringLiteral("*.dat"), QStringLiteral("REPLAY!"), toolkit::FileMode::Load);
    if (choice.result == 1 && !choice.path.isEmpty())
        PlayReplay(choice.path);
}

void RecorderPageController::PlayReplay(const QString& path) {
    session::Replay replay(context_.session);
    QString reason;
    if (!replay.Open(path, &reason)) {
        context_.dialogs.Message(QStringLiteral("ATTENTION!"), UnreadableFileText(path, reason));
        return;
    }
    context_.busy.RunExclusive([&] {
        const auto name = [this](std::size_t played, std::size_t total) {
            context_.busy.NameOperation(QStringLiteral("REPLAY %1/%2").arg(played).arg(total));
        };
        const auto progress = connect(&replay, &session::Replay::progress, this,
                                      [name](std::size_t played, std::size_t total) {
                                          if (played % kNameEvery == 0 || played == total)
                                              name(played, total);
                                      });
        const auto paused = connect(&replay, &session::Replay::changed, this, [this, &replay] {
            view_.replayPause->setText(replay.paused() ? QStringLiteral("PLAY")
                                                       : QStringLiteral("PAUSE"));
        });
        replay.SetSpeed(view_.replaySpeed->currentData().toDouble());
        view_.replayPause->setText(QStringLiteral("PAUSE"));
        view_.replayRow->show();
        name(0, replay.lines().size());
        replay_ = &replay;
        replay.Run();
        replay_ = nullptr;
        view_.replayRow->hide();
        disconnect(progress);
        disconnect(paused);
    });
}

} // namespace record

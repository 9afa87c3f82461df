// A record file replayed on the recorder page offscreen, on a session whose
// line answers every order: the frames reach the data panel and the signal
// graphs as the sensor's would, PAUSE holds them, STOP ends the replay,
// nothing goes to the line; an unreadable file is told in a popup. And the
// recorded series: a file read for review holds what the recording of the
// same frames held.
#include "record/ui/recorder_page_controller.h"

#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "measure/ui/signal_graph_controller.h"
#include "measure/ui/signal_graph_panel.h"
#include "measure/ui/strip_chart.h"
#include "record/answering_line.h"
#include "record/record_file.h"
#include "record/test_files.h"
#include "session/replay.h"
#include "support/review_fixture.h"
#include "support/session_context.h"
#include "support/when_running.h"
#include "toolkit/busy_state.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr int kFastest = 5; // the speed ring's FASTEST

std::vector<measure::MeasurementFrame> FixtureFrames() {
    std::vector<measure::MeasurementFrame> frames;
    for (const auto* run : {&testsupport::kReviewFirstRun, &testsupport::kReviewSecondRun})
        for (const auto& line : *run)
            frames.push_back(testsupport::FrameOf(line));
    return frames;
}

class ReplayTest : public ::testing::Test {
protected:
    ReplayTest() {
        peer.answer = [this](std::uint8_t order, std::uint16_t, int number) {
            if (order == com232::Order::Measure)
                peer.line->push(testsupport::Frame(
                    order, 0, recordtest::FrameData(std::uint16_t(700 + number), 4, 3, 300)));
            else
                peer.line->push(testsupport::Frame(order, 0));
        };
        path = dir.filePath(QStringLiteral("Line3.dat"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::ReviewFixtureBytes());
        page.resize(400, 500);
        page.show();
    }

    record::RecorderPage& view() { return recorder.view(); }
    // Runs `action` once the replay has played `frames` frames.
    void WhenPlayed(std::size_t frames, std::function<void()> action) {
        testsupport::WhenRunning(
            &page,
            [this, frames] {
                return recorder.replay() != nullptr && recorder.replay()->played() >= frames;
            },
            std::move(action));
    }

    testsupport::SessionContext<> env{50ms};
    session::Session& session = env.session;
    recordtest::AnsweringLine peer{session.link()};
    QWidget dataPanel, graphPanel, page;
    measure::DataPanelController data{env.context, dataPanel};
    measure::SignalGraphController graphs{env.context, graphPanel};
    record::RecorderPageController recorder{env.context, page};
    QTemporaryDir dir;
    QString path;
};

TEST_F(ReplayTest, FramesReachTheDataPanelAndTheSignalGraphs) {
    const std::vector<measure::MeasurementFrame> frames = FixtureFrames();
    std::vector<measure::MeasurementFrame> taken;
    bool dimmedWhilePlaying = true;
    QObject::connect(&session, &session::Session::frameTaken, &page,
                     [&](const measure::MeasurementFrame& f) {
                         taken.push_back(f);
                         // Replayed, not measured: the plant's broker gets none of them.
                         EXPECT_TRUE(session.takingReplayedFrame());
                         dimmedWhilePlaying =
                             dimmedWhilePlaying && env.busy.busy() && !view().replay->isEnabled();
                     });
    view().replaySpeed->setCurrentIndex(kFastest);

    env.dialogs.fileAnswers.push_back({1, path});
    QTest::mouseClick(view().replay, Qt::LeftButton);
    EXPECT_EQ(env.dialogs.popups.back().title, QStringLiteral("REPLAY!"));

    // Every data line as a whole frame (the raw words 0), in the file's order.
    EXPECT_EQ(taken, frames);
    EXPECT_EQ(session.frame(), frames.back());
    EXPECT_TRUE(dimmedWhilePlaying);
    EXPECT_FALSE(env.busy.busy());
    EXPECT_TRUE(view().replay->isEnabled());
    EXPECT_EQ(recorder.replay(), nullptr);
    // The data panel shows the last frame.
    data.FlushPainting();
    EXPECT_EQ(data.view().shownFrame(), frames.back());
    // The signal graphs drew every frame (the first a dot), as for a recording.
    measure::SignalGraphPanel& graph = graphs.view();
    EXPECT_EQ(graph.storedPoints(0).size(), frames.size() + 1);
    EXPECT_EQ(graph.displayText(0), QString::number(frames.back().red));
    EXPECT_FALSE(graph.hintShown(0));
    // The series holds the replayed lines; the sensor heard nothing.
    ASSERT_EQ(session.series().size(), frames.size());
    EXPECT_EQ(session.series().Frame(3), frames[3]);
    // The strip charts' data carry each frame's time as the series keeps it
    // (the line's time), the samples before the first frame none.
    const std::vector<std::int64_t>& times = session.series().columns().time;
    for (measure::StripChart* chart : {&data.rgbChart(), &data.intChart()}) {
        const measure::GraphTable table = chart->table();
        ASSERT_EQ(table.columns.mid(0, 2), QStringList({"sample", "time"}));
        ASSERT_EQ(table.rows.size(), measure::kHistorySamples);
        const std::size_t first = measure::kHistorySamples - times.size();
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            if (i < first)
                EXPECT_TRUE(std::isnan(table.rows[i][1])) << i;
            else
                EXPECT_EQ(table.rows[i][1], double(times[i - first])) << i;
        }
    }
    EXPECT_FALSE(session.takingReplayedFrame());
    EXPECT_TRUE(peer.orders.isEmpty()) << peer.orders.join(' ').toStdString();
}

TEST_F(ReplayTest, PauseHoldsTheFramesAndStopEndsTheReplay) {
    // At the file's own pace the fixture lasts 20 s: paused after two frames,
    // played on twice as fast for one more, then stopped.
    view().replaySpeed->setCurrentIndex(1);
    std::size_t playedWhilePaused = 0;
    std::size_t atStop = 0;
    WhenPlayed(2, [&] {
        QTest::mouseClick(view().replayPause, Qt::LeftButton);
        EXPECT_TRUE(recorder.replay()->paused());
        EXPECT_EQ(view().replayPause->text(), QStringLiteral("PLAY"));
        EXPECT_TRUE(view().replayRow->isVisible());
        const std::size_t paused = recorder.replay()->played();
        // A while later nothing more has come; then it plays on, fast.
        QTimer::singleShot(1500, &page, [&, paused] {
            playedWhilePaused = recorder.replay()->played() - paused;
            view().replaySpeed->setCurrentIndex(2); // x2: the pause before line 16 lasts 8 s
            QTest::mouseClick(view().replayPause, Qt::LeftButton);
            WhenPlayed(paused + 1, [&] {
                atStop = recorder.replay()->played();
                QTest::mouseClick(view().stop, Qt::LeftButton);
            });
        });
    });
    recorder.PlayReplay(path);

    EXPECT_EQ(playedWhilePaused, 0u);
    EXPECT_GE(atStop, 3u);
    EXPECT_LT(atStop, FixtureFrames().size());
    // STOP: the replay returned with the frame in hand, the controls released.
    EXPECT_EQ(session.series().size(), atStop);
    EXPECT_EQ(recorder.replay(), nullptr);
    EXPECT_FALSE(view().replayRow->isVisible());
    EXPECT_FALSE(env.busy.busy());
    EXPECT_FALSE(session.flags().GoRunning);
    EXPECT_TRUE(peer.orders.isEmpty()) << peer.orders.join(' ').toStdString();
}

TEST_F(ReplayTest, AnUnreadableFileIsToldAndNothingPlays) {
    const QString missing = dir.filePath(QStringLiteral("Missing.dat"));
    recorder.PlayReplay(missing);
    ASSERT_EQ(env.dialogs.popups.size(), 1u);
    EXPECT_EQ(env.dialogs.popups[0].title, QStringLiteral("ATTENTION!"));
    EXPECT_TRUE(env.dialogs.popups[0].text.startsWith(
        QStringLiteral("THE RECORD FILE CAN NOT BE READ! \n") + missing + QStringLiteral(" \n")))
        << env.dialogs.popups[0].text.toStdString();
    EXPECT_TRUE(session.series().empty());
    EXPECT_FALSE(env.busy.busy());
}

// A counted recording fills the series frame by frame; the file it wrote,
// read for review, fills it with the same lines, and the signal graphs show
// them.
TEST_F(ReplayTest, AFileReadForReviewHoldsWhatItsRecordingHeld) {
    const QString file = dir.filePath(QStringLiteral("Counted.dat"));
    record::StartRecordFile(file, QString());
    session.StartRecordSeries();
    session::RecordRun run;
    run.file = file;
    run.interval = 0ms;
    run.count = 40;
    session.RunRecordLoop(run);
    const record::RecordColumns recorded = session.series().columns();
    const std::vector<double> keys = session.series().keys();
    ASSERT_EQ(recorded.size(), 40u);

    ASSERT_TRUE(session.OpenReview(file));
    const record::RecordColumns& read = session.series().columns();
    ASSERT_EQ(read.size(), recorded.size());
    EXPECT_EQ(read.time, recorded.time);
    EXPECT_EQ(session.series().keys(), keys);
    for (const auto& [a, b] : {std::pair{&read.red, &recorded.red},
                               {&read.green, &recorded.green},
                               {&read.blue, &recorded.blue},
                               {&read.x, &recorded.x},
                               {&read.y, &recorded.y},
                               {&read.intensity, &recorded.intensity},
                               {&read.color, &recorded.color},
                               {&read.group, &recorded.group},
                               {&read.trigger, &recorded.trigger},
                               {&read.temp, &recorded.temp}})
        EXPECT_EQ(*a, *b);
    EXPECT_EQ(read.deltaC, recorded.deltaC);
    // The frames of the line: RED counts up from frame to frame.
    EXPECT_LT(recorded.red.front(), recorded.red.back());
    // The signal graphs draw the file's lines as they drew the recording's.
    const std::vector<QPointF> points = graphs.view().storedPoints(0);
    ASSERT_EQ(points.size(), read.size() + 1);
    EXPECT_EQ(points.back(), QPointF(double(read.size() - 1), read.red.back()));
    EXPECT_EQ(graphs.view().displayText(0), QString::number(read.red.back()));
    EXPECT_EQ(graphs.view().sampleIndex(), read.size());
}

} // namespace

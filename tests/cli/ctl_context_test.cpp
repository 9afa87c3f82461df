// A command's context: its stop reaches the threads that watch it in their
// next pass of events, and its output and messages go to its own channels.
#include "cli/ctl_context.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// The bytes written, and whether each write asked for a flush.
class RecordingChannel : public cli::OutputChannel {
public:
    cli::WriteResult Write(QByteArrayView bytes, bool flush) override {
        bytes_.append(bytes);
        // Counting the calls that ask for a flush, rather than keeping a flag, lets a test tell
        // one flush per result from a single flush at the end.
        flushes_ += flush ? 1 : 0;
        return cli::WriteResult::Written;
    }
    QByteArray bytes_;
    int flushes_ = 0;
};

// QCoreApplication takes argc by reference and needs argv for as long as it lives, so both have
// static storage and outlast the application object of each test.
int Argc = 1;
char Name[] = "cli_tests";
char* Argv[] = {Name, nullptr};

// A worker thread registers two watches and sits in its own event loop while the main thread
// requests, requests again and abandons. The counters then show that two requests ran the stop
// callback once, and the abandon callback ends the loop so that the thread can finish.
TEST(StopRequest, RunsEachWatchOnItsOwnThreadOnceInItsNextPass) {
    QCoreApplication app(Argc, Argv);
    cli::StopRequest stop;
    std::atomic<int> stopped = 0;
    std::atomic<int> abandoned = 0;
    std::atomic<bool> onItsThread = false;
    std::atomic<bool> watching = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // Created inside the thread function, so the object belongs to the worker thread and its
        // callbacks are due there. An object made by the main thread would make the thread check
        // below fail.
        QObject here;
        QEventLoop loop;
        // The returned handle has to stay in scope: letting go of it ends the watch, as the next
        // test shows with reset().
        const auto onStop = stop.OnRequest(here, [&] {
            onItsThread = QThread::currentThread() == here.thread();
            ++stopped;
        });
        const auto onAbandon = stop.OnAbandon(here, [&] {
            ++abandoned;
            loop.quit();
        });
        // Set after both watches exist, so the main thread cannot request a stop before there is
        // anyone to tell. A request that lands before exec() waits for the loop's first pass.
        watching = true;
        loop.exec();
    }));
    thread->start();
    while (!watching)
        QThread::yieldCurrentThread();
    stop.Request();
    stop.Request(); // once is enough
    EXPECT_TRUE(stop.requested());
    EXPECT_FALSE(stop.abandoned());
    stop.Abandon();
    // Waiting for the thread to end makes the counters final before they are read; without it the
    // checks could run ahead of the callbacks. The wait is bounded at ten seconds, so a lost
    // abandon fails the test instead of hanging it.
    ASSERT_TRUE(thread->wait(10000));
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(abandoned, 1);
    EXPECT_TRUE(onItsThread);
    EXPECT_TRUE(stop.abandoned());
}

TEST(StopRequest, AWatchMadeAfterTheRequestRunsAndAnEndedOneDoesNot) {
    QCoreApplication app(Argc, Argv);
    cli::StopRequest stop;
    QObject here;
    int early = 0;
    int late = 0;
    auto ended = stop.OnRequest(here, [&early] { ++early; });
    // Dropping the handle before the request is what ends this watch, so early must still be 0
    // after the pass of events below.
    ended.reset();
    stop.Request();
    const auto made = stop.OnRequest(here, [&late] { ++late; });
    EXPECT_EQ(late, 0) << "never inside the caller";
    // One pass by hand takes the place of a running loop and delivers the callback that was put
    // off when the watch was made.
    QCoreApplication::processEvents();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(early, 0);
}

TEST(CommandContext, KeepsItsOwnOutputMessagesAndReport) {
    struct Case {
        bool json;
        const char* err;
    };
    // The same calls run in both modes. In text mode the messages appear as given; in JSON mode
    // they become one object, joined by a newline, without the trailing ones, and carrying the
    // exit code handed to FinishOutput.
    for (const Case& c :
         {Case{false, "TIMEOUT!\nCannot reach it.\n\n"},
          Case{true, "{\"error\":\"TIMEOUT!\\nCannot reach it.\",\"exit\":1,\"schema\":2}\n"}}) {
        SCOPED_TRACE(c.json);
        RecordingChannel out;
        RecordingChannel err;
        cli::CommandContext context(out, err);
        context.setJson(c.json);
        EXPECT_TRUE(context.WriteOut("\nFW\x1b 1.2\nsecond\n"));
        EXPECT_TRUE(context.PrintJson({{QStringLiteral("firmware"), QStringLiteral("FW")}}));
        context.PrintErr(QStringLiteral("TIMEOUT!\n"));
        context.PrintErr(QStringLiteral("Cannot reach it\x07.\n\n"));
        EXPECT_EQ(context.FinishOutput(1), 1);
        // Output keeps its bytes, the escape character included, and is the same in both modes;
        // PrintJson adds the schema and a line end.
        EXPECT_EQ(out.bytes_,
                  QByteArray("\nFW\x1b 1.2\nsecond\n{\"firmware\":\"FW\",\"schema\":2}\n"));
        EXPECT_EQ(out.flushes_, 2);
        // The table spells the message without its control character; this puts in the question
        // mark that messages show in place of \x07.
        EXPECT_EQ(err.bytes_, QByteArray(c.err).replace("it.", "it?."));
        const cli::CommandReport& report = context.report();
        EXPECT_TRUE(report.printedText);
        // The text began with an empty line, so the first line reported is the first one with
        // something in it.
        EXPECT_EQ(report.firstLine, QStringLiteral("FW\x1b 1.2"));
        EXPECT_EQ(report.documents, 1);
        EXPECT_EQ(report.document.value(QStringLiteral("firmware")).toString(), "FW");
        EXPECT_EQ(report.lastMessage, QStringLiteral("Cannot reach it?."));
    }
}

// A lost result turns a success into exit code 1 with the reason, told once;
// a reader that went away is no fault; a failure keeps its own exit code.
TEST(CommandContext, ALostResultIsToldOnceAndIsNoSuccess) {
    class RefusingChannel : public cli::OutputChannel {
    public:
        explicit RefusingChannel(cli::WriteResult result) : result_(result) {}
        cli::WriteResult Write(QByteArrayView, bool) override { return result_; }
        // The reason is there for every result, also for ReaderGone, so the empty message expected
        // in that case shows that the result decides and not the text.
        QString failure() const override { return QStringLiteral("No space left on device"); }

    private:
        cli::WriteResult result_;
    };
    const struct {
        cli::WriteResult result;
        bool json;
        int exitCode;
        int expected;
        const char* err;
    } cases[] = {
        {cli::WriteResult::Failed, false, 0, 1,
         "Cannot write the output: No space left on device\n"},
        {cli::WriteResult::Failed, true, 0, 1,
         "{\"error\":\"Cannot write the output: No space left on device\",\"exit\":1,"
         "\"schema\":2}\n"},
        {cli::WriteResult::Failed, false, 3, 3,
         "Cannot write the output: No space left on device\n"},
        {cli::WriteResult::ReaderGone, false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        RefusingChannel out(c.result);
        RecordingChannel err;
        cli::CommandContext context(out, err);
        context.setJson(c.json);
        // Two writes are refused in each case, yet the expected text holds the reason once at
        // most. Both calls return false even when the reader has gone and the exit code stays 0.
        EXPECT_FALSE(context.WriteOut("one\n"));
        EXPECT_FALSE(context.PrintJson({{QStringLiteral("two"), 2}}));
        EXPECT_EQ(context.FinishOutput(c.exitCode), c.expected) << c.err;
        EXPECT_EQ(err.bytes_, QByteArray(c.err));
    }
}

} // namespace

// The status log: texts kept in order until cleared, each told as it comes;
// the session's log takes the link's reports (a fault, a failed connect with
// its steps) and the recording's lost lines, worded as the status box shows
// them.
#include "link/com232.h"
#include "link/link_messages.h"
#include "record/record_file.h"
#include "session/session.h"
#include "session/status_log.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(StatusLog, KeepsTheTextsInOrderUntilClearedAndTellsEachStep) {
    session::StatusLog log;
    QSignalSpy appended(&log, &session::StatusLog::appended);
    QSignalSpy cleared(&log, &session::StatusLog::cleared);
    struct Step {
        const char* append; // nullptr: clear
        QStringList lines;
        const char* text;
    };
    const Step steps[] = {
        {"TRY TO CONNECT!\n", {"TRY TO CONNECT!\n"}, "TRY TO CONNECT!\n"},
        {"SIM V4.0\n\n", {"TRY TO CONNECT!\n", "SIM V4.0\n\n"}, "TRY TO CONNECT!\nSIM V4.0\n\n"},
        {nullptr, {}, ""},
        {"", {""}, ""},
        {"TIMEOUT!\n\n", {"", "TIMEOUT!\n\n"}, "TIMEOUT!\n\n"},
    };
    int appends = 0, clears = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.append ? step.append : "clear");
        if (step.append) {
            log.Append(QString::fromLatin1(step.append));
            ++appends;
            ASSERT_EQ(appended.count(), appends);
            EXPECT_EQ(appended.last().at(0).toString(), QString::fromLatin1(step.append));
        } else {
            log.Clear();
            ++clears;
        }
        EXPECT_EQ(cleared.count(), clears);
        EXPECT_EQ(log.lines(), step.lines);
        EXPECT_EQ(log.text(), QString::fromLatin1(step.text));
    }
}

// A long run keeps only the newest texts that fill the box's lines.
TEST(StatusLog, KeepsTheNewestTextsThatFillTheBoxsLines) {
    session::StatusLog log;
    const int shown = session::StatusLog::kShownLines;
    for (int i = 0; i < shown + 100; ++i)
        log.Append(QStringLiteral("line %1\n").arg(i));
    ASSERT_EQ(log.lines().size(), shown);
    EXPECT_EQ(log.lines().front(), QStringLiteral("line 100\n"));
    EXPECT_EQ(log.lines().back(), QStringLiteral("line %1\n").arg(shown + 99));
    // A text of many lines pushes out as many single ones; the newest text
    // stays whole even when it alone has more lines than the box.
    log.Append(QString(QStringLiteral("x\n")).repeated(10));
    EXPECT_EQ(log.lines().size(), shown - 9);
    log.Append(QString(QStringLiteral("y\n")).repeated(shown + 1));
    EXPECT_EQ(log.lines(), QStringList{QString(QStringLiteral("y\n")).repeated(shown + 1)});
    // It is kept while the box shows any of its lines.
    log.Append(QStringLiteral("TIMEOUT!\n\n"));
    EXPECT_EQ(log.lines(), (QStringList{QString(QStringLiteral("y\n")).repeated(shown + 1),
                                        QStringLiteral("TIMEOUT!\n\n")}));
}

class SessionStatusLog : public ::testing::Test {
protected:
    session::Session session{std::chrono::milliseconds(200)};
    const session::StatusLog& log = session.statusLog();
};

TEST_F(SessionStatusLog, AFaultReportIsFollowedByAnEmptyLine) {
    QSignalSpy reports(&session, &session::Session::linkErrorReported);
    session.link().ReportLinkError(QString::fromLatin1(com232::Text::BadHeader));
    session.link().ReportLinkError(QString::fromLatin1(com232::Text::Timeout));
    EXPECT_EQ(reports.count(), 2);
    EXPECT_EQ(log.lines(), (QStringList{QString::fromLatin1(com232::Text::BadHeader) + "\n\n",
                                        QString::fromLatin1(com232::Text::Timeout) + "\n\n"}));
    EXPECT_FALSE(session.linkOk());
    EXPECT_FALSE(session.goRunning());
}

// Nothing listens on the port: the connect's first step, the link's report
// and the plain line of the failure, in this order.
TEST_F(SessionStatusLog, AFailedConnectLeavesItsStepsTheReportAndWhyInOrder) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    com232::ComSettings settings;
    settings.protocol = com232::TcpIp;
    settings.server = QStringLiteral("127.0.0.1");
    settings.portText = QString::number(port);

    QSignalSpy reports(&session, &session::Session::linkErrorReported);
    QSignalSpy failures(&session, &session::Session::connectFailed);
    QSignalSpy targets(&session, &session::Session::connectionTargetShown);
    QSignalSpy fields(&session, &session::Session::statusFieldChanged);
    QSignalSpy buttons(&session, &session::Session::linkButtonsEnabled);
    session.TryToConnect(settings);

    ASSERT_EQ(reports.count(), 1);
    ASSERT_EQ(failures.count(), 1);
    ASSERT_EQ(targets.count(), 1);
    EXPECT_EQ(targets.at(0).at(0).value<com232::ComSettings>().portText, settings.portText);
    ASSERT_GE(fields.count(), 1);
    EXPECT_EQ(fields.at(0).at(0).toString(), QString::fromLatin1(com232::Text::TryToConnect));
    EXPECT_EQ(buttons.count(), 0) << "no connect, no buttons";
    const QString report = reports.at(0).at(0).toString();
    const QString why = failures.at(0).at(0).toString();
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(log.lines(), (QStringList{QString::fromLatin1(com232::Text::TryToConnect) + "\n",
                                        report + "\n\n", why + "\n\n"}));
    EXPECT_FALSE(session.linkOk());
}

TEST_F(SessionStatusLog, AHeldFrameTheFileDoesNotTakeIsLogged) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing/RecordFile.dat"));
    const record::WriteResult written = session.RecordHeldFrame(file);
    ASSERT_TRUE(written.failed());
    EXPECT_EQ(log.lines(), QStringList{record::LineNotWrittenStatus(file, written.reason)});
}

} // namespace

// The fault matrix: every fault of the simulator, over TCP and on the
// simulator's pseudo-terminal, during every operation of the desktop program
// that talks to the sensor (GET, SEND, GO, a counted recording, the
// calibration calculation, the hardware-information file).
// Each case: exactly one report with its text (none for a slow drip that
// still arrives in time), the operation returns, the busy state is released
// and the buttons are usable again, and a connect afterwards works. The
// link's phase limit is shortened to keep the table quick.
#include "app/ui/communication_controller.h"
#include "link/link_messages.h"
#include "record/ui/recorder_page_controller.h"
#include "service/ui/calibration_page_controller.h"
#include "service/ui/service_page_controller.h"
#include "session/session.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/sim_process.h"
#include "teach/ui/graph_teach_panel_controller.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kPhaseLimit = 1500ms;

struct FaultCase {
    const char* fault;
    const char* tcpText; // nullptr: the operation succeeds without a report
    const char* ptyText;
};

const FaultCase kFaults[] = {
    {"silence", com232::Text::Timeout, com232::Text::Timeout},
    {"drop", com232::Text::Timeout, com232::Text::Timeout},
    {"header-crc", com232::Text::BadHeader, com232::Text::BadHeader},
    {"data-crc", com232::Text::BadData, com232::Text::BadData},
    {"sync", com232::Text::BadHeader, com232::Text::BadHeader},
    {"error1", com232::Text::InvalidOrder, com232::Text::InvalidOrder},
    {"error2", com232::Text::ControlUnitError, com232::Text::ControlUnitError},
    {"oversize", com232::Text::BadData, com232::Text::BadData},
    {"truncate", com232::Text::Timeout, com232::Text::Timeout},
    // The server closes mid-frame; on a serial line the sensor stops mid-frame.
    {"close", com232::Text::ServerClosed, com232::Text::Timeout},
    {"garbage", com232::Text::BadHeader, com232::Text::BadHeader},
    // Slow bytes that still arrive within each phase's limit.
    {"drip", nullptr, nullptr},
    // The TCP server goes away; the serial device vanishes.
    {"vanish", com232::Text::ServerClosed, com232::Text::Timeout},
};

class ScopeFaultMatrix;

struct Operation {
    const char* name;
    int order;         // the order that gets the fault
    int after;         // requests of that order answered first (the start-up included)
    bool endsByStop;   // runs until STOP unless a fault ends it
    bool replyHasData; // false: the faulted reply is a bare header, whose data CRC is not read
    void (*run)(ScopeFaultMatrix&);
};

struct Param {
    FaultCase fault;
    Operation operation;
    bool pty;
};

void PrintTo(const Param& p, std::ostream* os) {
    *os << p.fault.fault << " during " << p.operation.name << (p.pty ? " on the pty" : " over TCP");
}

class ScopeFaultMatrix : public ::testing::TestWithParam<Param> {
public:
    // Simulator options without the fault: the same sensor for the reconnect.
    QStringList BaseOptions() const {
        QStringList options{QStringLiteral("--drip-ms"), QStringLiteral("1")};
        if (GetParam().pty)
            options << QStringLiteral("--pty") << QStringLiteral("--no-tcp");
        return options;
    }
    com232::ComSettings ComFor(const testsupport::SimProcess& s) const {
        com232::ComSettings com;
        if (GetParam().pty) {
            com.protocol = com232::Rs232;
            com.serialDevice = s.ptyPath();
        } else {
            com.protocol = com232::TcpIp;
            com.server = QStringLiteral("127.0.0.1");
            com.portText = QString::number(s.tcpPort());
        }
        return com;
    }

    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
};

void RunGet(ScopeFaultMatrix& t) {
    t.shell->commands().CBF_ButtonGet();
}
void RunSend(ScopeFaultMatrix& t) {
    t.dialogs.confirmAnswers.push_back(0); // the earlier set stays out: one exchange faulted
    t.shell->commands().CBF_ButtonSend();
}
void RunGo(ScopeFaultMatrix& t) {
    t.shell->commands().CBF_ButtonGo();
}
void RunRecording(ScopeFaultMatrix& t) {
    t.shell->page<record::RecorderPageController>().RecordFromCommandLine(
        t.dir.filePath(QStringLiteral("rec.dat")), 4, 0.25);
}
void RunCalibration(ScopeFaultMatrix& t) {
    t.dialogs.confirmAnswers.push_back(1); // the white target is in place
    // A calculation that sent its factors goes on in GO: STOP at its first frame.
    session::Session& session = t.shell->session();
    const auto stop = QObject::connect(&session, &session::Session::frameTaken, &session,
                                       [&t] { t.shell->commands().CBF_ButtonStop(); });
    t.shell->page<service::CalibrationPageController>().CBF_ButtonCalcCF();
    QObject::disconnect(stop);
}
void RunGraphTeach(ScopeFaultMatrix& t) {
    t.shell->page<teach::GraphTeachPanelController>().CBF_ButtonTP2Start();
}
void RunHardwareFile(ScopeFaultMatrix& t) {
    t.dialogs.fileAnswers.push_back({1, t.dir.filePath(QStringLiteral("hw.ini"))});
    t.shell->page<app::CommunicationController>().CBF_ButtonGenHwInfoFile();
}

// The start-up connect sends order 7 once and reads the RAM (order 2 twice).
const Operation kOperations[] = {
    {"Get", 2, 3, false, true, RunGet},
    {"Send", 1, 1, false, false, RunSend},
    {"Go", 8, 3, true, true, RunGo},
    {"Recording", 8, 2, false, true, RunRecording},
    {"Calibration", 8, 40, false, true, RunCalibration},
    {"HardwareFile", 194, 0, false, true, RunHardwareFile},
    {"GraphTeach", 8, 3, true, true, RunGraphTeach},
};

} // namespace

TEST_P(ScopeFaultMatrix, OneReportThenTheProgramIsUsableAgain) {
    const auto& [fault, operation, pty] = GetParam();
    QStringList options = BaseOptions();
    options << QStringLiteral("--fault") << QString::fromLatin1(fault.fault)
            << QStringLiteral("--fault-order") << QString::number(operation.order)
            << QStringLiteral("--fault-after") << QString::number(operation.after);
    sim = std::make_unique<testsupport::SimProcess>(options);
    ASSERT_TRUE(sim->ok()) << sim->errorOutput().toStdString();

    app::StartOptions start = testsupport::ScopeOptions(dir, 0);
    start.com = ComFor(*sim);
    start.phaseLimit = kPhaseLimit;
    shell = std::make_unique<app::Shell>(dialogs, start);
    shell->InitProgram();
    ASSERT_TRUE(shell->session().flags().LinkOk) << "the start-up connect is not faulted";

    QSignalSpy reports(&shell->session().link(), &com232::Com232::linkErrorReported);
    const std::size_t popupsBefore = dialogs.popups.size();
    // GO runs until STOP when the fault lets it go on.
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, shell.get(),
                     [this] { shell->commands().CBF_ButtonStop(); });
    if (operation.endsByStop)
        stop.start(2000);
    operation.run(*this); // returns when the operation has ended
    stop.stop();
    // The rest of a faulted reply still on its way arrives before the reconnect.
    QTest::qWait(250);

    const bool dataCrcUnread =
        !operation.replyHasData && QString::fromLatin1(fault.fault) == QStringLiteral("data-crc");
    const char* expected = dataCrcUnread ? nullptr : pty ? fault.ptyText : fault.tcpText;
    QStringList texts;
    for (const auto& r : reports)
        texts << r.at(0).toString();
    if (expected == nullptr) {
        EXPECT_TRUE(texts.isEmpty()) << texts.join(QLatin1Char('|')).toStdString();
    } else {
        ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(texts.front(), QString::fromLatin1(expected));
        EXPECT_TRUE(
            shell->page<app::CommunicationController>().view().statusBox->toPlainText().contains(
                QString::fromLatin1(expected)));
        // The operation's own closing popup (a recording's "File has been
        // saved!") may follow; the fault is not reported a second time.
        for (std::size_t i = popupsBefore; i < dialogs.popups.size(); ++i)
            for (const auto& other : kFaults)
                EXPECT_FALSE(other.tcpText &&
                             (dialogs.popups[i].text == QLatin1String(other.tcpText) ||
                              dialogs.popups[i].text == QLatin1String(other.ptyText)))
                    << "a second report: " << dialogs.popups[i].text.toStdString();
    }
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_FALSE(shell->busy().busy()) << "the busy state is released";
    EXPECT_TRUE(shell->mainPanel().go->isEnabled());
    EXPECT_TRUE(shell->mainPanel().get->isEnabled());
    EXPECT_TRUE(shell->mainPanel().send->isEnabled());
    EXPECT_TRUE(shell->page<app::CommunicationController>().view().connectButton->isEnabled());

    // The program connects again (to a new simulator when the old one vanished).
    if (QString::fromLatin1(fault.fault) == QStringLiteral("vanish")) {
        sim = std::make_unique<testsupport::SimProcess>(BaseOptions());
        ASSERT_TRUE(sim->ok()) << sim->errorOutput().toStdString();
        shell->page<app::CommunicationController>().view().SetComSettings(ComFor(*sim));
    }
    reports.clear();
    shell->page<app::CommunicationController>().CBF_ButtonTryToConnect();
    EXPECT_TRUE(shell->session().flags().LinkOk);
    EXPECT_EQ(reports.size(), 0);
    EXPECT_FALSE(shell->busy().busy());
    shell->Shutdown();
    QCoreApplication::processEvents();
}

namespace {
std::vector<Param> AllParams() {
    std::vector<Param> out;
    for (const auto& operation : kOperations)
        for (const auto& fault : kFaults)
            for (bool pty : {false, true})
                out.push_back({fault, operation, pty});
    return out;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Sim, ScopeFaultMatrix, ::testing::ValuesIn(AllParams()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             std::string name = info.param.fault.fault;
                             for (auto& c : name)
                                 if (c == '-')
                                     c = '_';
                             return std::string(info.param.operation.name) + "_" + name +
                                    (info.param.pty ? "_Pty" : "_Tcp");
                         });

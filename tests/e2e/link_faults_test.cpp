// Every fault of the exchange, injected by the simulator, over TCP and over
// the simulator's pseudo-terminal: exactly one report with the exact text,
// the right result, and GoRunning and LinkOk cleared. Silence runs into the
// real 3-second limit; faults that end in a time-out anyway use a shorter one.
#include "link/com232.h"
#include "link/link_messages.h"
#include "support/sim_process.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace com232;
using namespace std::chrono_literals;

namespace {

struct FaultCase {
    const char* fault;
    const char* tcpText; // nullptr: the exchange succeeds
    const char* ptyText;
    std::chrono::milliseconds phaseLimit = Com232::LinkTimeout;
};

const FaultCase kFaults[] = {
    {"silence", Text::Timeout, Text::Timeout},
    {"drop", Text::Timeout, Text::Timeout, 1s},
    {"header-crc", Text::BadHeader, Text::BadHeader},
    {"sync", Text::BadHeader, Text::BadHeader},
    {"garbage", Text::BadHeader, Text::BadHeader},
    {"error1", Text::InvalidOrder, Text::InvalidOrder},
    {"error2", Text::ControlUnitError, Text::ControlUnitError},
    {"data-crc", Text::BadData, Text::BadData},
    {"oversize", Text::BadData, Text::BadData},
    {"truncate", Text::Timeout, Text::Timeout, 1s},
    // The server closes the connection mid-frame; on a serial line the
    // sensor stops mid-frame.
    {"close", Text::ServerClosed, Text::Timeout},
    // Slow bytes that still arrive within each phase's limit.
    {"drip", nullptr, nullptr},
};

struct Param {
    FaultCase fault;
    bool pty;
};

void PrintTo(const Param& param, std::ostream* os) {
    *os << param.fault.fault << (param.pty ? " on the pty" : " over TCP");
}

class LinkFaults : public ::testing::TestWithParam<Param> {};

} // namespace

TEST_P(LinkFaults, ReportedExactlyOnce) {
    const auto& [fault, pty] = GetParam();
    QStringList options{QStringLiteral("--fault"), QString::fromLatin1(fault.fault),
                        QStringLiteral("--fault-order"), QStringLiteral("8")};
    if (pty)
        options << QStringLiteral("--pty") << QStringLiteral("--no-tcp");
    testsupport::SimProcess sim(options);
    ASSERT_TRUE(sim.ok()) << sim.errorOutput().toStdString();

    SharedFlags flags;
    Com232 link(flags, fault.phaseLimit);
    QStringList reports;
    QObject::connect(&link, &Com232::linkErrorReported, [&](const QString& m) { reports << m; });
    if (pty) {
        ASSERT_EQ(link.OpenSerialPort(sim.ptyPath(), 4), 0);
    } else {
        ASSERT_EQ(link.ConnectTcpServer(QStringLiteral("127.0.0.1"), sim.tcpPort()), 0);
    }
    // The handshake is not faulted and proves the link works.
    ASSERT_EQ(link.Exchange(link.BuildRequest(Order::Connect, 0, 0)), 1);
    flags.GoRunning = true;
    flags.LinkOk = true;

    const int result = link.Exchange(link.BuildRequest(Order::Measure, 0, 0));
    const char* expected = pty ? fault.ptyText : fault.tcpText;
    if (expected == nullptr) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(flags.GoRunning);
        return;
    }
    EXPECT_EQ(result, -1);
    ASSERT_EQ(reports.size(), 1) << reports.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(reports.front(), QString::fromLatin1(expected));
    EXPECT_FALSE(flags.GoRunning);
    EXPECT_FALSE(flags.LinkOk);
}

namespace {
std::vector<Param> AllParams() {
    std::vector<Param> out;
    for (const auto& fault : kFaults) {
        out.push_back({fault, false});
        out.push_back({fault, true});
    }
    return out;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Sim, LinkFaults, ::testing::ValuesIn(AllParams()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             std::string name = info.param.fault.fault;
                             for (auto& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name + (info.param.pty ? "_Pty" : "_Tcp");
                         });

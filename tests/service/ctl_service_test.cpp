// kalvoro3ctl cycletime, hwinfo, cf, offsets and calibrate against the
// simulator: what they print and write, and the orders and arguments they
// send (the simulator's order log).
#include "service/cycle_time.h"
#include "service/hardware_info.h"
#include "support/ctl_rig.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ReadAll;
using testsupport::RunProgram;
using testsupport::SimProcess;

namespace {

// Runs the command line program against a simulator process and checks three things: the exit
// code, the printed text or written file, and the orders the simulator logged. Ctl performs one
// run, and NewOrders hands out the orders logged since it was last asked, so a test has to fetch
// them between runs to keep them apart. Where the expected values come from the simulator itself,
// a test reads them a second time through Connect, after it has checked the order log of the run.
class CtlService : public testsupport::CtlRig {
protected:
    // One target for the whole test, so that two calibrations see the same colour.
    QStringList SimOptions() const override {
        // The calibrate test takes 200 frames in two runs and derives the second set value from
        // the averages of the first, which works only while the target stays the same.
        return {QStringLiteral("--hold-frames"), QStringLiteral("1000000")};
    }

    // An in-process connection to the same simulator.
    struct Direct {
        // Declared before link, which is constructed with it.
        com232::SharedFlags flags;
        com232::Com232 link{flags};
    };
    // Link and flags are handed over as one object, so the flags live as long as the link that was
    // given them. The port is asked from the running simulator.
    std::unique_ptr<Direct> Connect() {
        auto direct = std::make_unique<Direct>();
        com232::ComSettings settings;
        settings.protocol = com232::TcpIp;
        settings.server = QStringLiteral("127.0.0.1");
        settings.portText = QString::number(sim->tcpPort());
        direct->link.TryToConnect(settings);
        direct->flags.LinkOk = true;
        return direct;
    }
};

TEST_F(CtlService, CycleTimePrintsBothValuesWithTheirPrecision) {
    const auto run = Ctl({QStringLiteral("cycletime")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One exchange brings the counters for both printed values.
    EXPECT_EQ(NewOrders(), QStringList{"105 0 0"});

    // No frame between the two reads: the simulator gives the same counters.
    auto direct = Connect();
    service::CycleCounters counters;
    ASSERT_EQ(service::ReadCycleCounters(direct->link, counters), 1);
    const service::CycleTime reading = service::CycleTimeFromCounts(counters);
    // Built with the same text functions the program can use, so this checks the values; the
    // pattern below fixes the one and three decimals independently.
    EXPECT_EQ(run.out, QStringLiteral("cycle time %1 ms\nscan frequency %2 Hz\n")
                           .arg(reading.cycleTimeText(), reading.scanFrequencyText()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^cycle time \\d+\\.\\d ms\\nscan frequency "
                                                  "\\d+\\.\\d{3} Hz\\n$"))
                    .match(run.out)
                    .hasMatch())
        << run.out.toStdString();
}

TEST_F(CtlService, HwInfoWritesTheFileAsThePageDoes) {
    const auto run = Ctl({QStringLiteral("hwinfo"), QStringLiteral("--out"), File("hw.ini"),
                          QStringLiteral("--set"), QStringLiteral("1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Set 1 is read with arguments 1 and 3, then come the calibration words and the hardware
    // record. The last order carries the access value, here the default because none was given.
    EXPECT_EQ(NewOrders(), (QStringList{"2 1 0", "2 3 0", "102 0 0", "194 19251 0"}));

    // The same contents read in-process.
    auto direct = Connect();
    service::HardwareInfoContents expected;
    int target = config::Memory::Eeprom;
    // Must match the --set argument of the run above, or other parameters would be compared.
    const int set = 1;
    service::ParameterSource source{target, set, {}};
    ASSERT_EQ(service::ReadParametersFromRam(direct->link, expected.model, source), 1);
    service::CalibrationWords calibration;
    ASSERT_EQ(service::GetCalibration(direct->link, calibration), 1);
    ASSERT_EQ(
        service::ReadHardwareRecord(direct->link, service::DefaultAccessValue(), expected.record),
        1);
    expected.factors = calibration.factors;
    expected.offsets = calibration.offsets;
    expected.firmwareVersion = direct->link.FirmwareVersion;
    const QByteArray bytes = ReadAll(File("hw.ini"));
    // The whole file is compared with the bytes the library makes from the second reading. The two
    // literal checks that follow hold even if the library's format changes on both sides.
    EXPECT_EQ(bytes.toStdString(), service::HardwareInfoObject(expected).toBytes());
    EXPECT_TRUE(bytes.startsWith("[GENERAL INFO]\r\nFILE TYPE: = \"Hardware Initial File\"\r\n"));
    EXPECT_TRUE(bytes.contains("DATA Line0001 = \"00014B33"));
}

// The access value goes out with the last order, so the earlier reads have already succeeded when
// the run fails; no file may remain from them. Without --set, set 0 is read, with arguments 0 and
// 2.
TEST_F(CtlService, HwInfoWithAWrongAccessValueLeavesNoFile) {
    const auto run = Ctl({QStringLiteral("hwinfo"), QStringLiteral("--out"), File("hw.ini"),
                          QStringLiteral("--access-value"), QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_FALSE(QFile::exists(File("hw.ini")));
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0", "102 0 0", "194 1 0"}));

    // Leaving out --out is a usage error and ends with 2, unlike the failed read above, which ends
    // with 1.
    const auto usage = Ctl({QStringLiteral("hwinfo")});
    EXPECT_EQ(usage.exitCode, 2);
}

TEST_F(CtlService, HwInfoIntoAFileThatCannotBeWrittenSaysWhereAndWhy) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    // Two ways to fail: the parent folder does not exist, or the path itself is a folder.
    for (const QString& out : {File("missing/hw.ini"), File("folder.ini")}) {
        const auto run = Ctl({QStringLiteral("hwinfo"), QStringLiteral("--out"), out});
        EXPECT_EQ(run.exitCode, 1) << out.toStdString();
        const QString told =
            QStringLiteral("ATTENTION!   HARDWARE INI FILE COULD NOT BE SAVED TO:\n") + out +
            QLatin1Char('\n');
        EXPECT_TRUE(run.err.startsWith(told)) << run.err.toStdString();
        EXPECT_GT(run.err.size(), told.size() + 2) << "a reason follows the path";
        // The sensor is read before the file is opened for good, and asking here also empties the
        // log for the next path.
        EXPECT_EQ(NewOrders().size(), 4) << "the three reads happened";
    }
}

TEST_F(CtlService, CfPrintsAndSendsTheFactors) {
    const auto before = Ctl({QStringLiteral("cf")});
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    EXPECT_EQ(before.out, QStringLiteral("factors 1024 1024 1024\n"));
    EXPECT_EQ(NewOrders(), QStringList{"102 0 0"});

    const auto sent = Ctl({QStringLiteral("cf"), QStringLiteral("--send"), QStringLiteral("1000"),
                           QStringLiteral("1100"), QStringLiteral("4096")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // Argument 0 of order 101 means factors, argument 1 offsets; the 6 is the length of three
    // 16-bit values.
    EXPECT_EQ(NewOrders(), QStringList{"101 0 6"});
    EXPECT_EQ(Ctl({QStringLiteral("cf")}).out, QStringLiteral("factors 1000 1100 4096\n"));
    // Drops the order of the read just made, so that the check for an empty log below sees only
    // the refused run.
    NewOrders();

    // 4097 is one above the largest factor, which the run before could send. It is refused as a
    // usage error, with 2, before any order goes out.
    const auto refused = Ctl({QStringLiteral("cf"), QStringLiteral("--send"),
                              QStringLiteral("4097"), QStringLiteral("0"), QStringLiteral("0")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(NewOrders().isEmpty()) << "nothing sent";
}

TEST_F(CtlService, OffsetsDetectSendAndPrint) {
    const auto detected = Ctl({QStringLiteral("offsets"), QStringLiteral("--detect")});
    ASSERT_EQ(detected.exitCode, 0) << detected.err.toStdString();
    // Detection is one order, and the offsets printed are then read back with a second one.
    EXPECT_EQ(NewOrders(), (QStringList{"100 1 0", "102 0 0"}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^offsets \\d+ \\d+ \\d+\\n$"))
                    .match(detected.out)
                    .hasMatch());

    const auto sent = Ctl({QStringLiteral("offsets"), QStringLiteral("--send"),
                           QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    EXPECT_EQ(NewOrders(), QStringList{"101 1 6"});
    const auto printed = Ctl({QStringLiteral("offsets")});
    EXPECT_EQ(printed.out, QStringLiteral("offsets 10 20 30\n"));
    EXPECT_EQ(NewOrders(), QStringList{"102 0 0"});

    // The simulated sensor holds offsets up to 500: one value set to its default.
    const auto implausible =
        Ctl({QStringLiteral("offsets"), QStringLiteral("--send"), QStringLiteral("600"),
             QStringLiteral("20"), QStringLiteral("30")});
    // Unlike a factor that is too large, the value 600 does reach the sensor, whose check reports
    // it, so the exit code is 1 and not 2.
    EXPECT_EQ(implausible.exitCode, 1);
    EXPECT_TRUE(implausible.err.contains(
        QStringLiteral("INFO!\n1 PARAMETER IN RAM DID NOT PASS PLAUSIBILITY CHECK")))
        << implausible.err.toStdString();
}

TEST_F(CtlService, CalibrateMeasuresAHundredFramesAndChecks) {
    // A maximum of 0 fails for any spread at all. Although --send is given, the log holds nothing
    // but the 100 measure orders, so a failed check sends no factors here.
    const auto spread =
        Ctl({QStringLiteral("calibrate"), QStringLiteral("--set-value"), QStringLiteral("1000"),
             QStringLiteral("--max-delta"), QStringLiteral("0"), QStringLiteral("--send")});
    const QStringList orders = NewOrders();
    EXPECT_EQ(orders.size(), 100);
    EXPECT_EQ(orders.count(QStringLiteral("8 0 0")), 100);
    // The averages are printed even when the check fails, and the second run depends on them.
    const QRegularExpressionMatch averages =
        QRegularExpression(QStringLiteral("^averages (\\d+) (\\d+) (\\d+)\\ndelta (\\d+)\\n"))
            .match(spread.out);
    ASSERT_TRUE(averages.hasMatch()) << spread.out.toStdString();
    const int delta = averages.captured(4).toInt();
    ASSERT_GT(delta, 0) << "the simulated target is not perfectly white";
    EXPECT_EQ(spread.exitCode, 1);
    EXPECT_TRUE(spread.err.startsWith(QStringLiteral("ATTENTION!\nThe maximum delta")))
        << spread.err.toStdString();

    // A set value every channel reaches within range: the factors are sent.
    const int smallest = std::min(
        {averages.captured(1).toInt(), averages.captured(2).toInt(), averages.captured(3).toInt()});
    // Half the smallest average keeps each factor near 512 or below: with 801 the set value is 400
    // and the factor 400 * 1024 / 801 = 511. The lower bound of 1 avoids a set value of 0.
    const int setValue = std::max(1, smallest / 2);
    const auto passed =
        Ctl({QStringLiteral("calibrate"), QStringLiteral("--set-value"), QString::number(setValue),
             QStringLiteral("--max-delta"), QStringLiteral("65535"), QStringLiteral("--send")});
    ASSERT_EQ(passed.exitCode, 0) << passed.err.toStdString() << passed.out.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nfactors \\d+ \\d+ \\d+\\n$"))
                    .match(passed.out)
                    .hasMatch())
        << passed.out.toStdString();
    const QStringList sent = NewOrders();
    // 100 measure orders and one sending order, which must come last.
    ASSERT_EQ(sent.size(), 101);
    EXPECT_EQ(sent.back(), QStringLiteral("101 0 6"));
}

} // namespace

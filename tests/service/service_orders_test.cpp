// The calibration and service orders on an in-memory line: what each sends,
// what it takes from the reply, and the faults it reports.
#include "service/service_orders.h"

#include "service_rig.h"

#include <gtest/gtest.h>

using namespace service;
using com232::Order::HardwareInfo;
using servicetest::ServiceRig;
using servicetest::Words;

namespace {

// The flags are declared before the rig because it keeps its link on a reference to them.
class ServiceOrders : public ::testing::Test {
protected:
    com232::SharedFlags flags;
    ServiceRig rig{flags};
};

TEST_F(ServiceOrders, SendCarriesTheThreeWordsWithTheArgument) {
    // An empty reply with header argument 0 is a plain acknowledgement. It stays in the table, so
    // it serves both sends below.
    rig.Reply(com232::Order::WriteCalibration, {});
    EXPECT_EQ(SendCalibrationTriple(rig.link, kFactorsArgument, {512, 1024, 4096}), 1);
    EXPECT_EQ(rig.LastData(com232::Order::WriteCalibration), Words({512, 1024, 4096}));
    EXPECT_EQ(SendCalibrationTriple(rig.link, kOffsetsArgument, {1, 2, 3}), 1);
    // Each text reads order, argument, data length: 0 selects the factors and 1 the offsets, and
    // three words make 6 bytes.
    EXPECT_EQ(rig.Orders(), (QStringList{"101 0 6", "101 1 6"}));
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST_F(ServiceOrders, PlausibilityCountIsReported) {
    // The header argument of the reply carries the number of rejected parameters, here 2. Although
    // the sensor answered, the send returns -1 and reports the count.
    rig.Reply(com232::Order::WriteCalibration, {}, 2);
    // Set beforehand so that the clearing by the fault is visible.
    flags.GoRunning = true;
    EXPECT_EQ(SendCalibrationTriple(rig.link, kFactorsArgument, {5000, 0, 0}), -1);
    ASSERT_EQ(rig.reports.size(), 1);
    EXPECT_EQ(rig.reports[0], QStringLiteral("INFO!\n2 PARAMETER IN RAM DID NOT PASS PLAUSIBILITY "
                                             "CHECK AND WERE SET TO DEFAULT VALUE!"));
    EXPECT_FALSE(flags.GoRunning);
}

TEST_F(ServiceOrders, GetTakesFactorsThenOffsets) {
    // Six words in one reply: the first three are the factors and the last three the offsets.
    rig.Reply(com232::Order::ReadCalibration, Words({1000, 1024, 1100, 7, 8, 9}));
    CalibrationWords words;
    ASSERT_EQ(GetCalibration(rig.link, words), 1);
    EXPECT_EQ(words.factors, (Triple{1000, 1024, 1100}));
    EXPECT_EQ(words.offsets, (Triple{7, 8, 9}));
    EXPECT_EQ(rig.Orders(), QStringList{"102 0 0"});
}

TEST_F(ServiceOrders, DetectIsOrder100WithArgument1) {
    rig.Reply(com232::Order::DetectOffsets, {});
    EXPECT_EQ(DetectOffsets(rig.link), 1);
    EXPECT_EQ(rig.Orders(), QStringList{"100 1 0"});
}

TEST_F(ServiceOrders, SelfCalibrationTakesFiveWordsOnlyWhenTheLinkStayedOk) {
    rig.Reply(com232::Order::SelfCalibration, Words({900, 1000, 1200, 2000, 150}));
    // A false flag left from earlier must not make the routine discard a good reply.
    flags.LinkOk = false; // set by the routine itself
    SelfCalibrationWords words;
    ASSERT_EQ(SelfCalibrate(rig.link, words), 1);
    EXPECT_EQ(words.factors, (Triple{900, 1000, 1200}));
    EXPECT_EQ(words.setValue, 2000);
    EXPECT_EQ(words.maxDelta, 150);

    rig.replies.erase(com232::Order::SelfCalibration); // silence
    // A fresh object shows that a failed exchange leaves the result alone: the set value keeps its
    // initial 0.
    SelfCalibrationWords untouched;
    EXPECT_EQ(SelfCalibrate(rig.link, untouched), -1);
    EXPECT_EQ(untouched.setValue, 0);
    EXPECT_EQ(rig.reports.size(), 1);
}

// The low word of each counter comes first: 0x1170 + 0x0001 x 65536 = 4464 + 65536 = 70000. The
// sign must survive, since the cycle time treats a negative counter as invalid.
TEST_F(ServiceOrders, CycleCountersAreSigned32BitLittleEndian) {
    // A = 70000 (0x00011170), B = -2 (0xFFFFFFFE).
    rig.Reply(com232::Order::CycleCounters, Words({0x1170, 0x0001, 0xFFFE, 0xFFFF}));
    CycleCounters counters;
    ASSERT_EQ(ReadCycleCounters(rig.link, counters), 1);
    EXPECT_EQ(counters.a, 70000);
    EXPECT_EQ(counters.b, -2);
}

TEST_F(ServiceOrders, HardwareRecordCarriesTheAccessValueAndZerosBeyondAShortReply) {
    // FrameWords still hold an earlier frame's words.
    rig.link.buffers.FrameWords.fill(0x5555);
    // Only three words come back. The old frame words and the record start with different fill
    // patterns, so a word that was not zeroed also tells where it came from.
    rig.Reply(HardwareInfo, Words({0x0001, 0xABCD, 0x1234}));
    HardwareRecord record;
    record.fill(0xEEEE);
    ASSERT_EQ(ReadHardwareRecord(rig.link, 0x4B33, record), 1);
    // 0x4B33 is 19251 in decimal; the access value travels as the order's argument, with no data.
    EXPECT_EQ(rig.Orders(), QStringList{"194 19251 0"});
    EXPECT_EQ(record[0], 0x0001);
    EXPECT_EQ(record[1], 0xABCD);
    EXPECT_EQ(record[2], 0x1234);
    for (std::size_t i = 3; i < kHardwareWords; ++i)
        ASSERT_EQ(record[i], 0) << i;
}

TEST_F(ServiceOrders, RefusedHardwareOrderIsReported) {
    rig.Reply(0, {}, com232::ErrorCode::InvalidOrder); // an error response
    // Reply files the frame under the order it carries, here 0, but the rig looks replies up by
    // the order requested. The copy makes the error frame answer the hardware order.
    rig.replies[HardwareInfo] = rig.replies[0];
    HardwareRecord record{};
    // Starts true so that the check below proves the refusal cleared it.
    flags.LinkOk = true;
    EXPECT_EQ(ReadHardwareRecord(rig.link, 1, record), -1);
    EXPECT_EQ(rig.reports.size(), 1);
    EXPECT_FALSE(flags.LinkOk);
}

} // namespace

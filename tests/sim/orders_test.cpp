/*
 * Drives the simulated sensor's order handler with ready-made requests, without any framing or
 * line in between. The handler keeps RAM and EEPROM between calls, so a test writes with one order
 * and checks the effect with a later one or through State(). Implausible words are replaced by
 * defaults and counted in the reply's argument, while a rejected request gets an error reply. Each
 * test builds its own handler, so no memory contents pass from one test to another.
 */
#include "sim/orders.h"

#include "link/frame_codec.h"
#include "sensor/parameter_codes.h"
#include "sensor/sensor_facts.h"

#include <gtest/gtest.h>

namespace {

namespace W = config::Word;
namespace T = config::TeachWord;

// Starts from factory memory with the default access value, which the hardware-information order
// must repeat as its argument.
sim::OrderHandler MakeHandler() {
    return sim::OrderHandler({"TEST FW", sensor::kDefaultAccessValue, 1}, sim::FactoryMemory(),
                             sim::Scenario(1));
}

// Turns the words into the bytes of the request and marks the data CRC as correct; a test for a
// wrong CRC has to clear that flag itself.
sim::Request MakeRequest(std::uint8_t order, std::uint16_t argument,
                         const std::vector<std::uint16_t>& words = {}) {
    return sim::Request{order, argument, sim::WordsToBytes(words.data(), words.size()), true};
}

TEST(Orders, BlockWriteCountsThreeImplausibleWordsAndReadsBackDefaults) {
    auto handler = MakeHandler();
    const sim::ParameterBlock defaults = sim::DefaultParameterBlock();
    // Starting from the defaults keeps the other words plausible, so the count in the reply comes
    // from the three bad values alone.
    std::vector<std::uint16_t> block(defaults.begin(), defaults.end());
    block[W::Power] = 1001;
    block[W::Gain] = 8;
    block[W::Trigger] = 7;
    block[W::IntLim] = 123; // plausible, must survive
    const auto written = handler.Handle(MakeRequest(com232::Order::WriteBlock, 1, block));
    ASSERT_FALSE(written.reply.IsError());
    // Power 1001, gain 8 and trigger 7 are replaced, which makes 3. The write itself succeeds:
    // implausible words are corrected, not refused.
    EXPECT_EQ(written.reply.argument, 3);

    const auto read = handler.Handle(MakeRequest(com232::Order::ReadBlock, 1));
    const auto words = sim::BytesToWords(read.reply.data);
    // The size is asserted before the indexing below, which would otherwise run past a short
    // reply.
    ASSERT_EQ(words.size(), static_cast<std::size_t>(config::kParameterWords));
    EXPECT_EQ(words[W::Power], 500);
    EXPECT_EQ(words[W::Gain], 5);
    EXPECT_EQ(words[W::Trigger], config::Trigger::Cont);
    EXPECT_EQ(words[W::IntLim], 123);
    // Set 0 is untouched by a write to set 1.
    EXPECT_EQ(handler.State().ram.sets[0], sim::FactoryMemory().sets[0]);
}

TEST(Orders, TeachTableRoundTripKeepsTheSpareWord) {
    auto handler = MakeHandler();
    // The fill value 7 passes as plausible in every word of a row, otherwise the count below would
    // exceed 1.
    std::vector<std::uint16_t> table(config::kTeachWords, 7);
    // A row has 8 words. The spare word gets a different value in each row (0xBEEF, 0xBEEE, ...),
    // so a shifted or swapped row would show on reading back.
    for (int row = 0; row < config::kTeachRows; ++row)
        table[static_cast<std::size_t>(row * 8 + T::Spare)] =
            static_cast<std::uint16_t>(0xBEEF - row);
    table[3 * 8 + T::Group] = 31; // GROUP beyond 30
    const auto written = handler.Handle(MakeRequest(com232::Order::WriteBlock, 2, table));
    // Just the group of row 3 is counted, so the large spare values are not checked for
    // plausibility.
    EXPECT_EQ(written.reply.argument, 1);

    const auto words =
        sim::BytesToWords(handler.Handle(MakeRequest(com232::Order::ReadBlock, 2)).reply.data);
    ASSERT_EQ(words.size(), static_cast<std::size_t>(config::kTeachWords));
    EXPECT_EQ(words[3 * 8 + T::Group], 0);
    for (int row = 0; row < config::kTeachRows; ++row)
        EXPECT_EQ(words[static_cast<std::size_t>(row * 8 + T::Spare)], 0xBEEF - row);
}

TEST(Orders, LoadFromEepromReportsImplausibleWordsOfBothSets) {
    auto handler = MakeHandler();
    // The bad values are put straight into the EEPROM image, because a block write would have
    // corrected them on the way in.
    auto& eeprom = handler.State().eeprom;
    eeprom.sets[0].block[W::LedMode] = 4;
    eeprom.sets[1].block[W::Integral] = 251;
    sim::TeachCell(eeprom.sets[1].table, 30, T::X) = 4096;
    const auto loaded = handler.Handle(MakeRequest(com232::Order::LoadEeprom, 0));
    EXPECT_EQ(loaded.reply.order, com232::Order::LoadEeprom);
    // One parameter word of set 0, one of set 1 and one table cell of set 1 add up to 3, so a
    // single load checks blocks and tables of both sets.
    EXPECT_EQ(loaded.reply.argument, 3);
    EXPECT_EQ(handler.State().ram.sets[1].block[W::Integral], 1);

    // Store then load again: nothing left to correct.
    handler.Handle(MakeRequest(com232::Order::StoreEeprom, 0));
    // A count of 0 shows that the store wrote the corrected values over the bad ones.
    EXPECT_EQ(handler.Handle(MakeRequest(com232::Order::LoadEeprom, 0)).reply.argument, 0);
}

TEST(Orders, RejectedRequestsGiveTheirErrorCode) {
    struct Case {
        const char* what;
        sim::Request request;
        std::uint16_t code;
    };
    // Order and length are valid here, so the CRC flag is the one reason for the rejection, and it
    // has its own error code.
    sim::Request badCrc = MakeRequest(com232::Order::WriteCalibration, 0, {1024, 1024, 1024});
    badCrc.dataCrcOk = false;
    const Case cases[] = {
        {"unknown order", MakeRequest(9, 0), com232::ErrorCode::InvalidOrder},
        {"wrong access value",
         MakeRequest(com232::Order::HardwareInfo, sensor::kDefaultAccessValue + 1),
         com232::ErrorCode::InvalidOrder},
        {"block argument 4", MakeRequest(com232::Order::ReadBlock, 4),
         com232::ErrorCode::InvalidOrder},
        {"short block", MakeRequest(com232::Order::WriteBlock, 0, {1, 2, 3}),
         com232::ErrorCode::InvalidOrder},
        {"baud index 5", MakeRequest(com232::Order::ChangeBaudrate, 5),
         com232::ErrorCode::InvalidOrder},
        {"data CRC wrong", badCrc, com232::ErrorCode::ControlUnit},
    };
    // One handler serves all cases, so a rejected request must leave it able to judge the next
    // one.
    auto handler = MakeHandler();
    for (const auto& c : cases) {
        const auto result = handler.Handle(c.request);
        EXPECT_TRUE(result.reply.IsError()) << c.what;
        // An error reply carries its code in the argument and has no data.
        EXPECT_EQ(result.reply.argument, c.code) << c.what;
        EXPECT_TRUE(result.reply.data.empty()) << c.what;
    }
}

TEST(Orders, ServiceOrdersAnswerWithTheirData) {
    auto handler = MakeHandler();
    const auto hw =
        handler.Handle(MakeRequest(com232::Order::HardwareInfo, sensor::kDefaultAccessValue));
    EXPECT_EQ(hw.reply.data.size(), 512u);

    // Argument 1 writes the offsets. The 501 is implausible and becomes 0, which gives the count
    // of 1.
    const auto written =
        handler.Handle(MakeRequest(com232::Order::WriteCalibration, 1, {10, 501, 20}));
    EXPECT_EQ(written.reply.argument, 1);
    const auto cal = sim::BytesToWords(
        handler.Handle(MakeRequest(com232::Order::ReadCalibration, 0)).reply.data);
    // The read returns the factors before the offsets; the factors keep 1024 because the write did
    // not touch them.
    EXPECT_EQ(cal, (std::vector<std::uint16_t>{1024, 1024, 1024, 10, 0, 20}));
    // The offsets are in the EEPROM image without a separate store order.
    EXPECT_EQ(handler.State().eeprom.offsets, (sim::Triple{10, 0, 20}));

    // Cycle time 100 * A / B lands on a plausible scan cycle in microseconds.
    const auto counters = handler.Handle(MakeRequest(com232::Order::CycleCounters, 0)).reply.data;
    ASSERT_EQ(counters.size(), 8u);
    // Builds a 32-bit value from four bytes, lowest byte first. A starts at byte 0 and B at byte
    // 4.
    auto int32At = [&](std::size_t at) {
        return static_cast<std::int32_t>(counters[at] | counters[at + 1] << 8 |
                                         counters[at + 2] << 16 | counters[at + 3] << 24);
    };
    // The leading 100.0 makes the whole calculation floating point, so the division does not
    // truncate.
    const double cycleUs = 100.0 * int32At(0) / int32At(4);
    EXPECT_GT(cycleUs, 100.0);
    EXPECT_LT(cycleUs, 10000.0);
}

} // namespace

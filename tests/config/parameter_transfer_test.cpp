// SEND and GET against the simulator: the orders on the wire (a send reads
// the set first and reads it back after writing), the plausibility notices,
// the flags and what a failed read leaves in the model.
#include "config/parameter_transfer.h"
#include "sim_link.h"

#include <gtest/gtest.h>

namespace {

using config::ConfigurationModel;
using config::Memory::Eeprom;
using config::Memory::File;
using config::Memory::Ram;
using testsupport::SimLink;

enum class Op { Send, Get };

// One row of the table: the call to make, the memory and set passed to it, and the exact orders
// expected in sequence. An empty list means the call must put nothing on the wire.
struct OrderCase {
    Op op;
    int memory;
    int set;
    QStringList orders;
};

// The middle number of a read or write follows the set: the first of a pair carries the set, the
// second the set plus 2, so set 1 gives "2 1 0" and "2 3 0". Eeprom rows add orders that stay the
// same for both sets: a send appends "3 0 0" and "4 0 0" and then reads the set again, while a get
// puts "4 0 0" ahead of its reads.
const OrderCase kOrderCases[] = {
    {Op::Send, Ram, 0, {"2 0 0", "2 2 0", "1 0 34", "1 2 496", "2 0 0", "2 2 0"}},
    {Op::Send, Ram, 1, {"2 1 0", "2 3 0", "1 1 34", "1 3 496", "2 1 0", "2 3 0"}},
    {Op::Send,
     Eeprom,
     0,
     {"2 0 0", "2 2 0", "1 0 34", "1 2 496", "2 0 0", "2 2 0", "3 0 0", "4 0 0", "2 0 0", "2 2 0"}},
    {Op::Send,
     Eeprom,
     1,
     {"2 1 0", "2 3 0", "1 1 34", "1 3 496", "2 1 0", "2 3 0", "3 0 0", "4 0 0", "2 1 0", "2 3 0"}},
    {Op::Send, File, 1, {}},
    {Op::Get, Ram, 0, {"2 0 0", "2 2 0"}},
    {Op::Get, Ram, 1, {"2 1 0", "2 3 0"}},
    {Op::Get, Eeprom, 0, {"4 0 0", "2 0 0", "2 2 0"}},
    {Op::Get, Eeprom, 1, {"4 0 0", "2 1 0", "2 3 0"}},
    {Op::Get, File, 0, {}},
};

TEST_F(SimLink, EachTargetAndSetGivesItsOrdersAndHooksAndClearsTheFlag) {
    Start();
    for (const auto& c : kOrderCases) {
        SCOPED_TRACE(QStringLiteral("%1 memory %2 set %3")
                         .arg(c.op == Op::Send ? "send" : "get")
                         .arg(c.memory)
                         .arg(c.set)
                         .toStdString());
        // Created anew for each row, so the check below sees only the hooks this row ran.
        QStringList hooksRun;
        // The hooks are filled by position, so their order matters: controls, show, save, load,
        // and a fifth left empty. Each one records its own name.
        const config::TransferHooks hooks{[&] { hooksRun << QStringLiteral("controls"); },
                                          [&] { hooksRun << QStringLiteral("show"); },
                                          [&] {
                                              hooksRun << QStringLiteral("save");
                                              return true;
                                          },
                                          [&] {
                                              hooksRun << QStringLiteral("load");
                                              return true;
                                          },
                                          {}};
        ConfigurationModel model;
        // This preparing get has empty hooks, so it leaves no name in hooksRun.
        if (c.op == Op::Send)
            config::Get(*link, model, Ram, c.set, {}); // valid values to write back
        // Taken after the preparing get; otherwise its two reads would count as part of the send,
        // giving eight orders where a Ram row expects six.
        ordersBefore = Orders().size();
        // Both flags are raised so the row can show that a call clears its own request and leaves
        // the other one standing.
        flags.SendRequested = flags.GetRequested = true;

        const int result = c.op == Op::Send ? config::Send(*link, model, c.memory, c.set, hooks)
                                            : config::Get(*link, model, c.memory, c.set, hooks);

        EXPECT_EQ(result, 1);
        EXPECT_EQ(NewOrders(), c.orders);
        EXPECT_EQ(c.op == Op::Send ? flags.SendRequested : flags.GetRequested, false);
        EXPECT_EQ(c.op == Op::Send ? flags.GetRequested : flags.SendRequested, true);
        const char* hook = c.memory == File ? (c.op == Op::Send ? "save" : "load")
                                            : (c.op == Op::Send ? "controls" : "show");
        // Comparing the whole list also catches a second hook, or the right one run twice.
        EXPECT_EQ(hooksRun, QStringList{QString::fromLatin1(hook)});
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SimLink, SentModelComesBackWordForWordIncludingTheSpareWords) {
    Start();
    ConfigurationModel sent;
    ASSERT_EQ(config::Get(*link, sent, Ram, 1, {}), 1);
    // Each row gets its own values, so swapped or shifted rows would show: row 2 must arrive with
    // 0x7002 in column 7 and leaves with 0xA502 there and 102 in column 0.
    for (int r = 0; r < config::kTeachRows; ++r) {
        EXPECT_EQ(sent.teach(r, 7), 0x7000 + r); // as the sensor created them
        sent.teach(r, 7) = static_cast<std::uint16_t>(0xA500 + r);
        sent.teach(r, 0) = static_cast<std::uint16_t>(100 + r);
    }
    sent.word(config::Word::Power) = 123;
    ASSERT_EQ(config::Send(*link, sent, Ram, 1, {}), 1);

    // A fresh model, so equality can only come from what was read back.
    ConfigurationModel back;
    ASSERT_EQ(config::Get(*link, back, Ram, 1, {}), 1);
    EXPECT_EQ(back, sent);
    // Set 0 must not show the 123, which proves that the send wrote to set 1 alone.
    ConfigurationModel other;
    ASSERT_EQ(config::Get(*link, other, Ram, 0, {}), 1);
    EXPECT_NE(other.word(config::Word::Power), 123);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SimLink, ImplausibleBlockIsReportedOnceTheTableFollowsAndNothingIsStored) {
    Start();
    ConfigurationModel model;
    ASSERT_EQ(config::Get(*link, model, Ram, 0, {}), 1);
    // Three words are changed, and the notice expected below counts 3.
    model.word(config::Word::Power) = 1001;
    model.word(config::Word::Gain) = 8;
    model.word(config::Word::Integral) = 251;
    ordersBefore = Orders().size();
    flags.GoRunning = true;

    // A stored Eeprom send takes ten orders; this one ends after the sixth, before "3 0 0".
    EXPECT_EQ(config::Send(*link, model, Eeprom, 0, {}), -1);

    EXPECT_EQ(reports, QStringList{QStringLiteral(
                           "INFO!\n3 PARAMETER IN RAM DID NOT PASS PLAUSIBILITY CHECK AND WERE "
                           "SET TO DEFAULT VALUE!")});
    // The set read back holds the sensor's defaults: it is not stored.
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0", "1 0 34", "1 2 496", "2 0 0", "2 2 0"}));
    EXPECT_FALSE(flags.GoRunning);
    EXPECT_FALSE(flags.LinkOk);
}

TEST_F(SimLink, FailedTableReadKeepsTheNewBlockAndTheOldTable) {
    // The fault is tied to order 2 and comes after one good reply, so "2 0 0" delivers the block
    // and "2 2 0" fails.
    Start({QStringLiteral("--fault"), QStringLiteral("error1"), QStringLiteral("--fault-order"),
           QStringLiteral("2"), QStringLiteral("--fault-after"), QStringLiteral("1")});
    ConfigurationModel model;
    // Filler values make it visible which part of the model the get replaced.
    model.block.fill(0xBEEF);
    for (auto& row : model.table)
        row.fill(0xABCD);
    const config::TeachTable oldTable = model.table;
    bool shown = false;

    EXPECT_EQ(config::Get(*link, model, Ram, 0, {{}, [&shown] { shown = true; }, {}, {}, {}}), -1);

    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0"}));
    EXPECT_EQ(reports.size(), 1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(model.table, oldTable);
    // The fault hit one reply only: a second get reads the same block.
    ConfigurationModel again;
    // Raised by hand before the second get, since a failed transfer can leave it false, as the
    // test above shows for a send.
    flags.LinkOk = true;
    ASSERT_EQ(config::Get(*link, again, Ram, 0, {}), 1);
    // The second get succeeds, so a match shows that the first one had already replaced the 0xBEEF
    // filler.
    EXPECT_EQ(model.block, again.block);
    // The sensor's table differs from the filler, so the unchanged table above really means that
    // nothing was written to it.
    EXPECT_NE(again.table, oldTable);
}

} // namespace

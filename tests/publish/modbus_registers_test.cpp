// The register map and a unit's registers: the frame's words in order with
// delta C as two's complement, the link state, the frames taken high word
// first, the age in tenths of a second saturating; the README's map is the
// table's.
#include "publish/modbus_registers.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using publish::ModbusLinkState;
using publish::ModbusRegisterBank;

namespace {

measure::MeasurementFrame SampleFrame() {
    measure::MeasurementFrame f;
    f.red = 4095;
    f.green = 1;
    f.blue = 2;
    f.x = 3;
    f.y = 4;
    f.intensity = 5;
    f.deltaC = -1;
    f.color = 255;
    f.group = 7;
    f.trigger = 8;
    f.temp = 9;
    f.rawRed = 65535;
    f.rawGreen = 11;
    f.rawBlue = 12;
    return f;
}

} // namespace

TEST(ModbusRegisters, TheMapHasEighteenRegistersWithoutGaps) {
    int next = 0;
    for (const publish::ModbusRegister& row : publish::ModbusRegisterMap()) {
        EXPECT_EQ(row.address, next) << row.name;
        next += row.count;
    }
    EXPECT_EQ(next, publish::kModbusRegisterCount);
    EXPECT_EQ(publish::ModbusRegisterMap().at(6).name, "deltaC");
    EXPECT_EQ(publish::ModbusRegisterMap().at(14).address, 14);
    EXPECT_EQ(publish::ModbusRegisterMap().at(15).count, 2);
}

TEST(ModbusRegisters, AUnitsRegistersAtATime) {
    const auto t0 = publish::ModbusClock::time_point{} + 1h;
    struct Case {
        const char* name;
        std::optional<std::chrono::milliseconds> age; // nullopt: no frame yet
        ModbusLinkState state;
        std::uint32_t taken;
        std::uint16_t ageRegister;
    };
    const Case cases[] = {
        {"no frame yet", std::nullopt, ModbusLinkState::NoFrame, 0, 65535},
        {"fresh", 99ms, ModbusLinkState::Live, 1, 0},
        {"a second and a quarter", 1250ms, ModbusLinkState::Live, 0x12345, 12},
        {"fault", 6553499ms, ModbusLinkState::Fault, 0xFFFFFFFF, 65534},
        {"saturated", 6553500ms, ModbusLinkState::Live, 70000, 65535},
        {"hours", 20h, ModbusLinkState::Fault, 2, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish::ModbusUnit unit;
        unit.state = c.state;
        unit.framesTaken = c.taken;
        if (c.age) {
            unit.frame = SampleFrame();
            unit.takenAt = t0;
        }
        const publish::ModbusRegisters r = publish::RegistersOf(unit, t0 + c.age.value_or(0ms));
        const publish::ModbusRegisters words =
            c.age
                ? publish::ModbusRegisters{4095, 1, 2, 3, 4, 5, 65535, 255, 7, 8, 9, 65535, 11, 12}
                : publish::ModbusRegisters{};
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(r[i], words[i]) << "register " << i;
        EXPECT_EQ(r[14], static_cast<std::uint16_t>(c.state));
        EXPECT_EQ(r[15], c.taken >> 16);
        EXPECT_EQ(r[16], c.taken & 0xFFFF);
        EXPECT_EQ(r[17], c.ageRegister);
    }
}

// Units 1 to N; a fault keeps the last frame; a frame makes the unit live
// again and counts on.
TEST(ModbusRegisterBank, UnitsFollowTheirFramesAndFaults) {
    ModbusRegisterBank bank(2);
    EXPECT_FALSE(bank.Registers(0));
    EXPECT_FALSE(bank.Registers(3));
    const auto t0 = publish::ModbusClock::now();
    EXPECT_EQ((*bank.Registers(2, t0))[14], 2);

    bank.TakeFrame(2, SampleFrame(), t0);
    bank.TakeFault(2);
    auto r = *bank.Registers(2, t0 + 300ms);
    EXPECT_EQ(r[0], 4095);
    EXPECT_EQ(r[14], 1);
    EXPECT_EQ(r[16], 1);
    EXPECT_EQ(r[17], 3);

    measure::MeasurementFrame next = SampleFrame();
    next.red = 100;
    bank.TakeFrame(2, next, t0 + 1s);
    r = *bank.Registers(2, t0 + 1s);
    EXPECT_EQ(r[0], 100);
    EXPECT_EQ(r[14], 0);
    EXPECT_EQ(r[16], 2);
    EXPECT_EQ(r[17], 0);
    EXPECT_EQ((*bank.Registers(1, t0))[14], 2); // the other unit untouched
}

// The README's register map is this table, row for row.
TEST(ModbusRegisters, TheReadmeHoldsTheMap) {
    QFile readme(QStringLiteral(KALVORO3_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    EXPECT_TRUE(text.contains(publish::ModbusRegisterMapMarkdown()))
        << publish::ModbusRegisterMapMarkdown().toStdString();
}

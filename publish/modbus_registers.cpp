/*
 * Turns the latest known state of each sensor into the flat array of 16-bit registers that a
 * client reads, and describes that layout as a table and as Markdown. TakeFrame and TakeFault
 * write a unit's record under one mutex; Registers takes the same mutex and has RegistersOf encode
 * the record into an array of its own. The table is built apart from the encoding, so a change of
 * layout has to be made in both.
 */
#include "publish/modbus_registers.h"

#include "sensor/frame_columns.h"

#include <algorithm>

namespace publish {

namespace {

// The rows after the frame words.
// clang-format off
constexpr std::array<ModbusRegister, 3> kStatusRegisters{{
    {kModbusLinkStateRegister,   1, "link state",   "0 live, 1 fault, 2 no frame yet"},
    {kModbusFramesTakenRegister, 2, "frames taken", "32 bits, high word first"},
    {kModbusFrameAgeRegister,    1, "frame age",    "age of the latest frame in tenths of a second, 65535 at most and without a frame"},
}};
// clang-format on

constexpr std::uint16_t kNoAge = 65535;

} // namespace

const std::vector<ModbusRegister>& ModbusRegisterMap() {
    static const std::vector<ModbusRegister> map = [] {
        std::vector<ModbusRegister> rows;
        for (const sensor::FrameColumn& column : sensor::kFrameColumns)
            rows.push_back(
                {column.word, 1, column.name,
                 column.isSigned ? "frame word, two's complement (-1 reads 65535)" : "frame word"});
        rows.insert(rows.end(), kStatusRegisters.begin(), kStatusRegisters.end());
        return rows;
    }();
    return map;
}

QString ModbusRegisterMapMarkdown() {
    QString text;
    for (const ModbusRegister& row : ModbusRegisterMap()) {
        // A row of two registers shows its range: address 15 with count 2 gives "15-16".
        const QString address =
            row.count == 1
                ? QString::number(row.address)
                : QStringLiteral("%1-%2").arg(row.address).arg(row.address + row.count - 1);
        text += QStringLiteral("| %1 | %2 | %3 |\n")
                    .arg(address, QString::fromLatin1(row.name.data(), row.name.size()),
                         QString::fromLatin1(row.meaning.data(), row.meaning.size()));
    }
    return text;
}

ModbusRegisters RegistersOf(const ModbusUnit& unit, ModbusClock::time_point now) {
    ModbusRegisters registers{};
    for (int word = 0; word < measure::kFrameWordCount; ++word)
        registers[static_cast<std::size_t>(word)] =
            static_cast<std::uint16_t>(measure::FrameWordValue(unit.frame, word));
    registers[kModbusLinkStateRegister] = static_cast<std::uint16_t>(unit.state);
    // 70000 frames read as 1 in register 15 and 4464 in register 16 (1 * 65536 + 4464).
    registers[kModbusFramesTakenRegister] = static_cast<std::uint16_t>(unit.framesTaken >> 16);
    registers[kModbusFramesTakenRegister + 1] = static_cast<std::uint16_t>(unit.framesTaken);
    std::uint16_t age = kNoAge;
    if (unit.takenAt) {
        const auto tenths =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - *unit.takenAt).count() /
            100;
        // Clamped before the cast, or 65536 tenths would wrap to 0 and a stale frame would look
        // new. 1250 ms reads 12. A frame stamped after now, possible when a reader waits for the
        // lock, reads 0.
        age = static_cast<std::uint16_t>(std::clamp<long long>(tenths, 0, kNoAge));
    }
    registers[kModbusFrameAgeRegister] = age;
    return registers;
}

// A negative count makes an empty bank. The vector never changes size afterwards, so the range
// checks can call units() without the lock.
ModbusRegisterBank::ModbusRegisterBank(int units)
    : units_(static_cast<std::size_t>(std::max(0, units))) {}

void ModbusRegisterBank::TakeFrame(int unit, const measure::MeasurementFrame& frame,
                                   ModbusClock::time_point takenAt) {
    if (unit < 1 || unit > units())
        return;
    const std::lock_guard lock(mutex_);
    ModbusUnit& u = units_[static_cast<std::size_t>(unit - 1)];
    u.frame = frame;
    u.state = ModbusLinkState::Live;
    ++u.framesTaken;
    u.takenAt = takenAt;
}

void ModbusRegisterBank::TakeFault(int unit) {
    if (unit < 1 || unit > units())
        return;
    const std::lock_guard lock(mutex_);
    // Count and time stay too, so the age keeps growing during a fault. A fault before any frame
    // replaces NoFrame, with the age still 65535.
    units_[static_cast<std::size_t>(unit - 1)].state = ModbusLinkState::Fault;
}

std::optional<ModbusRegisters> ModbusRegisterBank::Registers(int unit,
                                                             ModbusClock::time_point now) const {
    if (unit < 1 || unit > units())
        return std::nullopt;
    const std::lock_guard lock(mutex_);
    // Encoded while the lock is held, so that words, count and age belong to the same frame.
    return RegistersOf(units_[static_cast<std::size_t>(unit - 1)], now);
}

} // namespace publish

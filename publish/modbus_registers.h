// The input registers a Modbus TCP client reads for each sensor, in one
// table (addresses from 0), and the latest frame of every sensor served, kept
// for the server's answers. Each sensor is a unit: 1 for a single sensor, its
// position in the sensors file with many.
#pragma once

#include "measure/measurement_frame.h"

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace publish {

// The port Modbus TCP servers listen on unless told otherwise.
inline constexpr quint16 kDefaultModbusPort = 502;

// One row of the register map: count registers from address on.
struct ModbusRegister {
    int address;
    int count;
    std::string_view name;    // the frame column's name, or the status value's
    std::string_view meaning; // for the README and the man page
};

inline constexpr int kModbusLinkStateRegister = measure::kFrameWordCount;       // 14
inline constexpr int kModbusFramesTakenRegister = kModbusLinkStateRegister + 1; // 15, 16
inline constexpr int kModbusFrameAgeRegister = kModbusFramesTakenRegister + 2;  // 17
inline constexpr int kModbusRegisterCount = kModbusFrameAgeRegister + 1;        // 18

// Register 14.
enum class ModbusLinkState : std::uint16_t { Live = 0, Fault = 1, NoFrame = 2 };

// The whole map, registers 0 to 17: the 14 frame words (from the frame-column
// table) and the three status rows.
const std::vector<ModbusRegister>& ModbusRegisterMap();
// The map as Markdown table rows, "| 0 | RED | ... |", one a line: the README
// holds exactly these.
QString ModbusRegisterMapMarkdown();

using ModbusRegisters = std::array<std::uint16_t, kModbusRegisterCount>;
using ModbusClock = std::chrono::steady_clock;

// What is known of one sensor.
struct ModbusUnit {
    measure::MeasurementFrame frame;
    ModbusLinkState state = ModbusLinkState::NoFrame;
    std::uint32_t framesTaken = 0; // counts on modulo 2^32
    std::optional<ModbusClock::time_point> takenAt;
};

// The registers of a unit at time now: the frame's words (delta C as two's
// complement), the state, the frames taken (high word first) and the age of
// the latest frame in tenths of a second, 65535 without one or when older.
ModbusRegisters RegistersOf(const ModbusUnit& unit, ModbusClock::time_point now);

// The units served, 1 to units(); written by the sensors' threads, read by
// the server's.
class ModbusRegisterBank {
public:
    explicit ModbusRegisterBank(int units);

    int units() const { return static_cast<int>(units_.size()); }
    // A frame of the unit's sensor: the unit is live.
    void TakeFrame(int unit, const measure::MeasurementFrame& frame,
                   ModbusClock::time_point takenAt = ModbusClock::now());
    // The sensor's link reported a fault: the unit keeps its last frame.
    void TakeFault(int unit);
    // The unit's registers now; nullopt for a unit not served.
    std::optional<ModbusRegisters>
    Registers(int unit, ModbusClock::time_point now = ModbusClock::now()) const;

private:
    mutable std::mutex mutex_;
    std::vector<ModbusUnit> units_;
};

} // namespace publish

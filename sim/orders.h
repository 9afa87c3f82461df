// The sensor's order handling: one request in, one reply (and what the
// transport has to do afterwards) out. Owns the sensor's memory and scenario.
//
// Error replies (order byte 0): code 1 for an unknown order, an argument the
// order does not take, a data block of the wrong length and a wrong access
// value; code 2 for a data block whose CRC does not match.
#pragma once

#include "sim/request_parser.h"
#include "sim/scenario.h"
#include "sim/sensor_state.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct Reply {
    std::uint8_t order = 0;
    std::uint16_t argument = 0;
    std::vector<std::uint8_t> data;
    bool IsError() const { return order == 0; }
};

enum class AfterReply { Nothing, StartTriggered, StopTriggered, ChangeBaud };

struct OrderResult {
    Reply reply;
    AfterReply after = AfterReply::Nothing;
    int baudIndex = 0;
};

struct SensorIdentity {
    std::string firmware;
    std::uint16_t accessValue = 0;
    std::uint32_t seed = 0;
};

Reply ErrorReply(std::uint16_t code);
std::vector<std::uint8_t> WordsToBytes(const std::uint16_t* words, std::size_t count);
std::vector<std::uint16_t> BytesToWords(const std::vector<std::uint8_t>& bytes);

class OrderHandler {
public:
    OrderHandler(SensorIdentity identity, SensorMemory eeprom, Scenario scenario);

    OrderResult Handle(const Request& request);

    // A measurement frame as sent by orders 8 and 30.
    std::vector<std::uint8_t> MeasurementData();

    // Called whenever the EEPROM image changed, to persist it.
    void SetEepromWriter(std::function<void(const SensorMemory&)> writer) {
        eepromWriter_ = std::move(writer);
    }

    // A faulty store: order 3 puts word `word` of each set's parameter block
    // into the EEPROM one higher than RAM holds it (-1: a faithful store).
    void SetStoreChangesWord(int word) { storeChangesWord_ = word; }

    SensorState& State() { return state_; }
    const SensorState& State() const { return state_; }

    // The 256-word hardware record released by order 194.
    std::vector<std::uint16_t> HardwareRecord() const;

private:
    OrderResult WriteBlock(const Request& request);
    OrderResult ReadBlock(const Request& request) const;
    OrderResult WriteCalibration(const Request& request);
    int LoadEepromIntoRam();
    void StoreRamIntoEeprom();
    void EepromChanged();

    SensorIdentity identity_;
    SensorState state_;
    Scenario scenario_;
    std::function<void(const SensorMemory&)> eepromWriter_;
    int storeChangesWord_ = -1;
};

} // namespace sim

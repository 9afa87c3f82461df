/*
 * Carries out the requests a sensor receives and builds their replies. Handle dispatches on the
 * order code and works on two copies of the sensor memory: RAM, which measurements use, and
 * EEPROM, which is loaded into RAM at construction and on request. Blocks and tables written by
 * WriteBlock reach RAM and need StoreEeprom to last, while calibration values go to both copies at
 * once. The orders that alter EEPROM call EepromChanged, which passes the memory to the writer.
 * Steps meant to follow the reply, such as a baud change, are handed back in the result's after
 * field.
 */
#include "sim/orders.h"

#include "link/frame_codec.h"
#include "sensor/sensor_facts.h"
#include "sim/plausibility.h"

#include <algorithm>

namespace sim {
namespace {

namespace Order = com232::Order;
using com232::ErrorCode::ControlUnit;
using com232::ErrorCode::InvalidOrder;

// Exact data lengths a write must have. Other sizes are refused before anything reaches RAM, since
// the copies in WriteBlock take their length from the request.
constexpr std::size_t kBlockBytes = config::kParameterWords * 2;
constexpr std::size_t kTableBytes = config::kTeachWords * 2;
constexpr std::size_t kTripleBytes = 6;
constexpr std::size_t kHardwareWords = 256;

OrderResult Normal(std::uint8_t order, std::uint16_t argument = 0,
                   std::vector<std::uint8_t> data = {}) {
    return {Reply{order, argument, std::move(data)}};
}

OrderResult Error(std::uint16_t code) {
    return {ErrorReply(code)};
}

// Low byte first: 258 goes out as 02 01 00 00. The unsigned copy makes a negative value shift as
// its two's complement, so -2 gives FE FF FF FF.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(u >> shift));
}

} // namespace

Reply ErrorReply(std::uint16_t code) {
    return Reply{0, code, {}};
}

std::vector<std::uint8_t> WordsToBytes(const std::uint16_t* words, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(words[i] & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(words[i] >> 8));
    }
    return bytes;
}

// Low byte first, so the bytes 34 12 become 0x1234. An odd last byte is dropped by the division,
// which is why callers check the byte count themselves.
std::vector<std::uint16_t> BytesToWords(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return words;
}

OrderHandler::OrderHandler(SensorIdentity identity, SensorMemory eeprom, Scenario scenario)
    : identity_(std::move(identity)), scenario_(std::move(scenario)) {
    state_.eeprom = eeprom;
    // Power-up: the sensor loads its EEPROM into RAM.
    LoadEepromIntoRam();
}

// Corrections are made in RAM alone, so EEPROM keeps what it held. The return value covers the
// parameter sets; what CheckFactors and CheckOffsets return is not passed on.
int OrderHandler::LoadEepromIntoRam() {
    state_.ram = state_.eeprom;
    const int changed = CheckParameterSets(state_.ram);
    CheckFactors(state_.ram.factors);
    CheckOffsets(state_.ram.offsets);
    return changed;
}

// Copies the parameter sets but not factors and offsets, which their own orders write to EEPROM.
void OrderHandler::StoreRamIntoEeprom() {
    state_.eeprom.sets = state_.ram.sets;
    if (storeChangesWord_ >= 0) {
        // Changes the EEPROM copy alone, so RAM still reads back unchanged until the next load. A
        // word of 65535 wraps to 0.
        for (ParameterSet& set : state_.eeprom.sets) {
            auto& word = set.block[static_cast<std::size_t>(storeChangesWord_)];
            word = static_cast<std::uint16_t>(word + 1);
        }
    }
    EepromChanged();
}

void OrderHandler::EepromChanged() {
    if (eepromWriter_)
        eepromWriter_(state_.eeprom);
}

std::vector<std::uint8_t> OrderHandler::MeasurementData() {
    const MeasurementFrame frame = scenario_.Measure(state_.ram);
    return WordsToBytes(frame.data(), frame.size());
}

OrderResult OrderHandler::Handle(const Request& request) {
    // Tested before the order is looked at, so a request with damaged data changes nothing.
    if (!request.dataCrcOk)
        return Error(ControlUnit);
    const std::uint16_t arg = request.argument;
    switch (request.order) {
    case Order::WriteBlock:
        return WriteBlock(request);
    case Order::ReadBlock:
        return ReadBlock(request);
    case Order::StoreEeprom:
        StoreRamIntoEeprom();
        return Normal(request.order);
    case Order::LoadEeprom:
        return Normal(request.order, static_cast<std::uint16_t>(LoadEepromIntoRam()));
    case Order::Connect: {
        // The zero ends the text, so the data is one byte longer than the firmware string.
        std::vector<std::uint8_t> text(identity_.firmware.begin(), identity_.firmware.end());
        text.push_back(0);
        return Normal(request.order, 0, std::move(text));
    }
    case Order::Measure:
        return Normal(request.order, 0, MeasurementData());
    case Order::TriggeredSending: {
        if (arg > 1)
            return Error(InvalidOrder);
        OrderResult result = Normal(request.order);
        result.after = arg == 1 ? AfterReply::StartTriggered : AfterReply::StopTriggered;
        return result;
    }
    case Order::DetectOffsets:
        if (arg != 1)
            return Error(InvalidOrder);
        // Written to both copies, so a later LoadEeprom does not bring the old offsets back.
        state_.ram.offsets = DarkLevels();
        state_.eeprom.offsets = state_.ram.offsets;
        EepromChanged();
        return Normal(request.order);
    case Order::WriteCalibration:
        return WriteCalibration(request);
    case Order::ReadCalibration: {
        std::vector<std::uint16_t> words(state_.ram.factors.begin(), state_.ram.factors.end());
        words.insert(words.end(), state_.ram.offsets.begin(), state_.ram.offsets.end());
        return Normal(request.order, 0, WordsToBytes(words.data(), words.size()));
    }
    case Order::SelfCalibration: {
        const SelfCalibration cal = scenario_.Calibrate(state_.ram);
        state_.ram.factors = cal.factors;
        state_.eeprom.factors = cal.factors;
        EepromChanged();
        const std::array<std::uint16_t, 5> words{cal.factors[0], cal.factors[1], cal.factors[2],
                                                 cal.setValue, cal.maximumDelta};
        return Normal(request.order, 0, WordsToBytes(words.data(), words.size()));
    }
    case Order::CycleCounters: {
        const auto counts = scenario_.CycleCounters(state_.ram.sets[0].block);
        std::vector<std::uint8_t> data;
        PutInt32(data, counts[0]);
        PutInt32(data, counts[1]);
        return Normal(request.order, 0, std::move(data));
    }
    case Order::ChangeBaudrate: {
        if (arg > 4)
            return Error(InvalidOrder);
        // The rate is not switched here, so the reply can still leave at the old one; changeBaud
        // in main is what updates the state's index.
        OrderResult result = Normal(request.order);
        result.after = AfterReply::ChangeBaud;
        result.baudIndex = arg;
        return result;
    }
    case Order::HardwareInfo: {
        if (arg != identity_.accessValue)
            return Error(InvalidOrder);
        const auto record = HardwareRecord();
        return Normal(request.order, 0, WordsToBytes(record.data(), record.size()));
    }
    default:
        return Error(InvalidOrder);
    }
}

OrderResult OrderHandler::WriteBlock(const Request& request) {
    const std::uint16_t arg = request.argument;
    if (arg > 3)
        return Error(InvalidOrder);
    // The argument's parity picks the set and its range the part: 0 and 1 are the blocks of sets 0
    // and 1, 2 and 3 their tables. ReadBlock uses the same numbering.
    ParameterSet& set = state_.ram.sets[arg % 2];
    const auto words = BytesToWords(request.data);
    if (arg < 2) {
        if (request.data.size() != kBlockBytes)
            return Error(InvalidOrder);
        std::copy(words.begin(), words.end(), set.block.begin());
        // The check runs on the words already in RAM; its result goes back as the reply's
        // argument.
        return Normal(request.order, static_cast<std::uint16_t>(CheckParameterBlock(set.block)));
    }
    if (request.data.size() != kTableBytes)
        return Error(InvalidOrder);
    std::copy(words.begin(), words.end(), set.table.begin());
    return Normal(request.order, static_cast<std::uint16_t>(CheckTeachTable(set.table)));
}

OrderResult OrderHandler::ReadBlock(const Request& request) const {
    const std::uint16_t arg = request.argument;
    if (arg > 3)
        return Error(InvalidOrder);
    const ParameterSet& set = state_.ram.sets[arg % 2];
    if (arg < 2)
        return Normal(request.order, 0, WordsToBytes(set.block.data(), set.block.size()));
    return Normal(request.order, 0, WordsToBytes(set.table.data(), set.table.size()));
}

OrderResult OrderHandler::WriteCalibration(const Request& request) {
    const std::uint16_t arg = request.argument;
    if (arg > 1 || request.data.size() != kTripleBytes)
        return Error(InvalidOrder);
    const auto words = BytesToWords(request.data);
    Triple values{words[0], words[1], words[2]};
    // Checked before they are stored, so RAM and EEPROM receive the same triple.
    const int changed = arg == 0 ? CheckFactors(values) : CheckOffsets(values);
    (arg == 0 ? state_.ram.factors : state_.ram.offsets) = values;
    (arg == 0 ? state_.eeprom.factors : state_.eeprom.offsets) = values;
    EepromChanged();
    return Normal(request.order, static_cast<std::uint16_t>(changed));
}

std::vector<std::uint16_t> OrderHandler::HardwareRecord() const {
    std::vector<std::uint16_t> record(kHardwareWords, 0);
    // Seed 1234567 gives serial 24234567: the remainder 234567 is added to the base. Words 2 and 3
    // then hold its low half 51783 and high half 369.
    const std::uint32_t serial = 24000000u + identity_.seed % 1000000u;
    record[0] = 0x0001; // record layout version
    record[1] = 0x4B33; // device type "K3"
    record[2] = static_cast<std::uint16_t>(serial & 0xFFFF);
    record[3] = static_cast<std::uint16_t>(serial >> 16);
    record[4] = 2024; // production year, month, day
    record[5] = 6;
    record[6] = 11;
    record[7] = 0x0400; // hardware revision 4.0
    record[8] = 0x0400; // firmware revision 4.0
    record[9] = 0x0001; // LED type: white
    // In units of 100 baud, because 115200 does not fit 16 bits while 1152 does.
    record[10] = static_cast<std::uint16_t>(sensor::BaudRateOfIndex(state_.baudIndex) / 100);
    // Words 16..18 hold the factors and 19..21 the offsets, taken from EEPROM rather than RAM.
    std::copy(state_.eeprom.factors.begin(), state_.eeprom.factors.end(), record.begin() + 16);
    std::copy(state_.eeprom.offsets.begin(), state_.eeprom.offsets.end(), record.begin() + 19);
    // Word 255 makes the sum of all 256 words zero.
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i + 1 < kHardwareWords; ++i)
        sum = static_cast<std::uint16_t>(sum + record[i]);
    // A sum of 0x1234 gives 0xEDCC, which brings the total to 0x10000, or 0 in 16 bits. A sum of 0
    // gives 0x10000, cut to 0 by the cast.
    record[kHardwareWords - 1] = static_cast<std::uint16_t>(0x10000 - sum);
    return record;
}

} // namespace sim

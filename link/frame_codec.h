// Frame format of the sensor protocol: 8-byte header, optional data block of
// little-endian 16-bit words, one CRC-8 for each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace com232 {

inline constexpr std::size_t kBufferBytes = 1024;
inline constexpr std::size_t kHeaderBytes = 8;
inline constexpr std::size_t kMaxDataBytes = kBufferBytes - kHeaderBytes; // 1016
inline constexpr std::size_t kWordCount = 1024;
inline constexpr std::uint8_t kSync = 0x55;
inline constexpr std::uint8_t kCrcStart = 0xAA;

// Order codes the program sends (byte 1 of a request header).
namespace Order {
inline constexpr std::uint8_t WriteBlock = 1;         // arg set (block) or set + 2 (table)
inline constexpr std::uint8_t ReadBlock = 2;          // arg set or set + 2
inline constexpr std::uint8_t StoreEeprom = 3;        // RAM -> EEPROM
inline constexpr std::uint8_t LoadEeprom = 4;         // EEPROM -> RAM, arg = plausibility count
inline constexpr std::uint8_t Connect = 7;            // reply: firmware version text
inline constexpr std::uint8_t Measure = 8;            // reply: one measurement frame
inline constexpr std::uint8_t TriggeredSending = 30;  // arg 1 start, 0 stop
inline constexpr std::uint8_t DetectOffsets = 100;    // arg 1
inline constexpr std::uint8_t WriteCalibration = 101; // arg 0 factors, 1 offsets
inline constexpr std::uint8_t ReadCalibration = 102;  // reply: 3 factors, 3 offsets
inline constexpr std::uint8_t SelfCalibration = 103;  // reply: 3 factors, set value, max delta
inline constexpr std::uint8_t CycleCounters = 105;    // reply: two 32-bit counts
inline constexpr std::uint8_t ChangeBaudrate = 190;   // arg new baud-rate index
inline constexpr std::uint8_t HardwareInfo = 194;     // arg access value, reply 256 words
} // namespace Order

// Error codes carried in the argument of an error response (order byte 0).
namespace ErrorCode {
inline constexpr std::uint16_t InvalidOrder = 1;
inline constexpr std::uint16_t ControlUnit = 2;
} // namespace ErrorCode

// Fields of the last response header that passed its check.
struct ResponseHeader {
    std::uint8_t order = 0;
    std::uint16_t argument = 0;
    std::uint16_t dataLength = 0;
    std::uint8_t dataCrc = 0;
};

// The four buffers of the link, one set per connection.
struct LinkBuffers {
    std::array<std::uint8_t, kBufferBytes> TxBuffer{};
    std::array<std::uint8_t, kBufferBytes> RxBuffer{};
    std::array<std::uint16_t, kWordCount> TransferWords{};
    std::array<std::uint16_t, kWordCount> FrameWords{};
    ResponseHeader Response{};
};

// Dallas/Maxim CRC-8 (reflected 0x8C), register started at 0xAA, no final XOR.
std::uint8_t FrameCrc(const std::uint8_t* bytes, std::size_t start, std::size_t length);

// Writes a complete request into TxBuffer; the data words come from TransferWords.
// Returns the number of bytes to send (8 + data length). A data length above
// 1016 bytes is cut to 1016 so that TxBuffer is never overrun.
std::size_t BuildRequest(LinkBuffers& buffers, std::uint8_t order, std::uint16_t argument,
                         std::uint16_t dataLength);

// Encodes one frame (request or response) with the given data bytes into out.
// Used by the simulator and the tests; returns the frame length.
std::size_t EncodeFrame(std::uint8_t* out, std::size_t outSize, std::uint8_t order,
                        std::uint16_t argument, const std::uint8_t* data, std::uint16_t dataLength);

// True when the eight bytes form a valid header: sync byte and CRC over all eight.
bool HeaderIsValid(const std::uint8_t* header);

// Decodes the fields of a header (validity not checked).
ResponseHeader DecodeHeader(const std::uint8_t* header);

// Copies dataLength/2 words from RxBuffer byte 8 on into the array; elements
// beyond keep their values.
void CopyToTransferWords(LinkBuffers& buffers);
void CopyToFrameWords(LinkBuffers& buffers);

} // namespace com232

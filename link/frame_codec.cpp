/*
 * Builds request frames in TxBuffer, and checks and unpacks received ones. A request goes from
 * TransferWords through BuildRequest, which lays the words out as bytes, to EncodeFrame, which
 * adds the header and both checksums. For a reply, HeaderIsValid should accept the eight bytes
 * before the fields from DecodeHeader are used, and the copy functions rely on Response describing
 * the frame now in RxBuffer.
 */
#include "frame_codec.h"

#include <algorithm>

namespace com232 {
namespace {

// Each entry is its index after eight shift steps, so FrameCrc needs just one lookup per byte.
constexpr std::array<std::uint8_t, 256> MakeCrcTable() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint8_t crc = static_cast<std::uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1U) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8CU)
                             : static_cast<std::uint8_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto kCrcTable = MakeCrcTable();
static_assert(kCrcTable[0] == 0 && kCrcTable[1] == 0x5E, "Maxim CRC-8 table");

void PutWord(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t GetWord(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

void CopyWords(const LinkBuffers& buffers, std::array<std::uint16_t, kWordCount>& words) {
    // The length comes from a received header and may exceed the buffer, so it is cut to 1016
    // bytes, or 508 words. The last byte of an odd length is ignored.
    const std::size_t length = std::min<std::size_t>(buffers.Response.dataLength, kMaxDataBytes);
    for (std::size_t i = 0; i < length / 2; ++i)
        words[i] = GetWord(&buffers.RxBuffer[kHeaderBytes + 2 * i]);
}

} // namespace

std::uint8_t FrameCrc(const std::uint8_t* bytes, std::size_t start, std::size_t length) {
    std::uint8_t crc = kCrcStart;
    for (std::size_t i = start; i < start + length; ++i)
        crc = kCrcTable[crc ^ bytes[i]];
    return crc;
}

std::size_t EncodeFrame(std::uint8_t* out, std::size_t outSize, std::uint8_t order,
                        std::uint16_t argument, const std::uint8_t* data,
                        std::uint16_t dataLength) {
    // The comparison keeps the unsigned subtraction from wrapping. The header is written whatever
    // outSize is, so out needs room for at least 8 bytes.
    const std::size_t length =
        std::min<std::size_t>(dataLength, outSize > kHeaderBytes ? outSize - kHeaderBytes : 0);
    out[0] = kSync;
    out[1] = order;
    PutWord(&out[2], argument);
    PutWord(&out[4], static_cast<std::uint16_t>(length));
    out[6] = kCrcStart;
    if (length != 0) {
        std::copy_n(data, length, out + kHeaderBytes);
        out[6] = FrameCrc(out, kHeaderBytes, length);
    }
    // Computed last because it covers bytes 0 to 6, including the data checksum in byte 6.
    out[7] = FrameCrc(out, 0, 7);
    return kHeaderBytes + length;
}

std::size_t BuildRequest(LinkBuffers& buffers, std::uint8_t order, std::uint16_t argument,
                         std::uint16_t dataLength) {
    const std::size_t length = std::min<std::size_t>(dataLength, kMaxDataBytes);
    std::array<std::uint8_t, kMaxDataBytes> data{};
    // Whole words only: a length of 5 takes two words and sends the zero from the cleared array as
    // the fifth byte.
    for (std::size_t i = 0; i < length / 2; ++i)
        PutWord(&data[2 * i], buffers.TransferWords[i]);
    return EncodeFrame(buffers.TxBuffer.data(), buffers.TxBuffer.size(), order, argument,
                       data.data(), static_cast<std::uint16_t>(length));
}

bool HeaderIsValid(const std::uint8_t* header) {
    // Running the CRC over its own stored value gives 0, because equal bytes cancel to index 0 and
    // that table entry is 0.
    return header[0] == kSync && FrameCrc(header, 0, kHeaderBytes) == 0;
}

ResponseHeader DecodeHeader(const std::uint8_t* header) {
    return ResponseHeader{header[1], GetWord(&header[2]), GetWord(&header[4]), header[6]};
}

void CopyToTransferWords(LinkBuffers& buffers) {
    CopyWords(buffers, buffers.TransferWords);
}
void CopyToFrameWords(LinkBuffers& buffers) {
    CopyWords(buffers, buffers.FrameWords);
}

} // namespace com232

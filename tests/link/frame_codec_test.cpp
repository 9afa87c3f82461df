/*
 * Checks the link's frame codec against fixed byte sequences and against its own CRC. Request and
 * Response build whole frames in memory, which the known-answer test compares byte for byte. The
 * validity tests damage a header and expect it to be refused, while the copy tests put a frame
 * into RxBuffer, decode its header into Response and then move the data into one of the two word
 * arrays. That order matters, because the copy takes its length from Response and not from the
 * bytes in RxBuffer.
 */
#include "link/frame_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace com232;

namespace {

// The words go into TransferWords first because BuildRequest takes its data from there. Three
// words give 14 bytes: 8 of header and 6 of data.
std::vector<std::uint8_t> Request(std::uint8_t order, std::uint16_t argument,
                                  std::vector<std::uint16_t> words = {}) {
    LinkBuffers buffers;
    for (std::size_t i = 0; i < words.size(); ++i)
        buffers.TransferWords[i] = words[i];
    // The length argument counts bytes, two per word.
    const auto length =
        BuildRequest(buffers, order, argument, static_cast<std::uint16_t>(2 * words.size()));
    return {buffers.TxBuffer.begin(), buffers.TxBuffer.begin() + static_cast<long>(length)};
}

std::vector<std::uint8_t> Response(std::uint8_t order, std::uint16_t argument) {
    std::vector<std::uint8_t> out(8);
    EncodeFrame(out.data(), out.size(), order, argument, nullptr, 0);
    return out;
}

struct KnownFrame {
    const char* name;
    std::vector<std::uint8_t> built;
    std::vector<std::uint8_t> expected;
};

} // namespace

TEST(FrameCodec, KnownAnswerFrames) {
    // Bytes 2 to 5 hold argument and data length, low byte first. Byte 6 is the CRC of the data,
    // 0xAA when there is none, and byte 7 the CRC of the header. Three words of 1024 give length
    // 0x06 and the pairs 00 04.
    const KnownFrame frames[] = {
        {"order 7", Request(7, 0), {0x55, 0x07, 0, 0, 0, 0, 0xAA, 0x52}},
        {"order 8", Request(8, 0), {0x55, 0x08, 0, 0, 0, 0, 0xAA, 0x76}},
        {"order 190 index 4", Request(190, 4), {0x55, 0xBE, 0x04, 0, 0, 0, 0xAA, 0xDC}},
        {"error code 1", Response(0, 1), {0x55, 0x00, 0x01, 0, 0, 0, 0xAA, 0x1A}},
        {"error code 2", Response(0, 2), {0x55, 0x00, 0x02, 0, 0, 0, 0xAA, 0x54}},
        {"order 101 with 1024 x3",
         Request(101, 0, {1024, 1024, 1024}),
         {0x55, 0x65, 0, 0, 0x06, 0, 0x73, 0xE5, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04}},
    };
    for (const auto& frame : frames)
        EXPECT_EQ(frame.built, frame.expected) << frame.name;
}

TEST(FrameCodec, CrcKnownAnswers) {
    const char* check = "123456789";
    EXPECT_EQ(FrameCrc(reinterpret_cast<const std::uint8_t*>(check), 0, 9), 0x6D);
    // With length 0 the start value 0xAA comes back and the null pointer must not be read.
    EXPECT_EQ(FrameCrc(nullptr, 0, 0), 0xAA);
    const std::uint8_t offset[] = {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(FrameCrc(offset, 1, 9), 0x6D) << "start index is honoured";
}

TEST(FrameCodec, EveryBuiltHeaderChecksToZeroAndAnyFlippedBitIsRejected) {
    for (int order = 0; order < 256; order += 17) {
        auto header =
            Request(static_cast<std::uint8_t>(order), static_cast<std::uint16_t>(order * 257));
        // A CRC taken over seven bytes plus their own CRC byte is 0, so a receiver needs no
        // separate comparison.
        ASSERT_EQ(FrameCrc(header.data(), 0, 8), 0);
        ASSERT_TRUE(HeaderIsValid(header.data()));
        for (int bit = 8; bit < 64; ++bit) { // bits of byte 0 change the sync byte as well
            auto flipped = header;
            flipped[static_cast<std::size_t>(bit / 8)] ^=
                static_cast<std::uint8_t>(1U << (bit % 8));
            EXPECT_FALSE(HeaderIsValid(flipped.data())) << "order " << order << " bit " << bit;
        }
    }
}

TEST(FrameCodec, HeaderWithCorrectCrcButOtherSyncIsRejected) {
    std::uint8_t header[8] = {0x56, 0x08, 0, 0, 0, 0, 0xAA, 0};
    // The CRC is made to fit the wrong sync byte, so only the sync check is left to refuse this
    // header.
    header[7] = FrameCrc(header, 0, 7);
    ASSERT_EQ(FrameCrc(header, 0, 8), 0);
    EXPECT_FALSE(HeaderIsValid(header));
}

TEST(FrameCodec, CopyTakesHalfTheDataLengthAndKeepsTheRest) {
    LinkBuffers buffers;
    buffers.TransferWords.fill(0xBEEF);
    buffers.FrameWords.fill(0xCAFE);
    const std::uint8_t data[] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7};
    // Six words.
    EncodeFrame(buffers.RxBuffer.data(), buffers.RxBuffer.size(), 2, 0, data, 12);
    // Without this step the copy would work with the length of an earlier header.
    buffers.Response = DecodeHeader(buffers.RxBuffer.data());
    CopyToTransferWords(buffers);
    EXPECT_EQ(buffers.TransferWords[0], 1);
    EXPECT_EQ(buffers.TransferWords[5], 6);
    EXPECT_EQ(buffers.TransferWords[6], 0xBEEF);
    EXPECT_EQ(buffers.FrameWords[0], 0xCAFE) << "only the named array is written";
    // An odd length: the last byte is ignored.
    EncodeFrame(buffers.RxBuffer.data(), buffers.RxBuffer.size(), 8, 0, data, 13);
    buffers.Response = DecodeHeader(buffers.RxBuffer.data());
    CopyToFrameWords(buffers);
    EXPECT_EQ(buffers.FrameWords[5], 6);
    EXPECT_EQ(buffers.FrameWords[6], 0xCAFE);
}

TEST(FrameCodec, OversizedLengthsNeverOverrunTheBuffers) {
    LinkBuffers buffers;
    buffers.TransferWords.fill(0x1234);
    // Header and 0xFFFF data bytes would need 65543 bytes, so the frame is cut to the buffer size.
    const auto length = BuildRequest(buffers, 1, 0, 0xFFFF);
    EXPECT_EQ(length, kBufferBytes);
    // A header announcing 0xFFFF bytes copies at most what fits behind it.
    buffers.RxBuffer.fill(0x11);
    buffers.Response = ResponseHeader{8, 0, 0xFFFF, 0};
    // Cleared first, so that a 0 behind the last word that fits proves it was not written.
    buffers.FrameWords.fill(0);
    CopyToFrameWords(buffers);
    EXPECT_EQ(buffers.FrameWords[kMaxDataBytes / 2 - 1], 0x1111);
    EXPECT_EQ(buffers.FrameWords[kMaxDataBytes / 2], 0);
}

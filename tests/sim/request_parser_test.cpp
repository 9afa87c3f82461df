/*
 * Checks that the request parser turns a stream of bytes into requests however the bytes are cut
 * up. Bytes go in through Feed, and Next is called until it has no complete request left. Damage
 * is treated in two ways: a header that fails its check is skipped and counted, while wrong data
 * behind a valid header still yields a request, marked by dataCrcOk.
 */
#include "sim/request_parser.h"

#include "link/frame_codec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reserves room for header and data, then cuts the buffer to the length EncodeFrame returns.
std::vector<std::uint8_t> Frame(std::uint8_t order, std::uint16_t argument,
                                std::vector<std::uint8_t> data = {}) {
    std::vector<std::uint8_t> out(com232::kHeaderBytes + data.size());
    out.resize(com232::EncodeFrame(out.data(), out.size(), order, argument, data.data(),
                                   static_cast<std::uint16_t>(data.size())));
    return out;
}

// Takes requests until Next returns none, since one Feed can complete several.
std::vector<sim::Request> Drain(sim::RequestParser& parser) {
    std::vector<sim::Request> requests;
    while (auto request = parser.Next())
        requests.push_back(*request);
    return requests;
}

TEST(RequestParser, RequestSplitIntoSingleBytesCompletesOnTheLastByte) {
    const auto frame = Frame(1, 2, {1, 0, 2, 0, 3, 0});
    sim::RequestParser parser;
    // Stops one byte short of the end. The frame has 8 header bytes and 6 data bytes, so 13 single
    // bytes must not complete it.
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        parser.Feed(&frame[i], 1);
        ASSERT_FALSE(parser.Next().has_value()) << "complete after byte " << i;
    }
    parser.Feed(&frame.back(), 1);
    const auto requests = Drain(parser);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].order, 1);
    EXPECT_EQ(requests[0].argument, 2);
    EXPECT_EQ(requests[0].data, (std::vector<std::uint8_t>{1, 0, 2, 0, 3, 0}));
    EXPECT_TRUE(requests[0].dataCrcOk);
}

TEST(RequestParser, TwoRequestsInOneChunkComeOutInOrder) {
    auto bytes = Frame(7, 0);
    const auto second = Frame(101, 1, {0, 4, 0, 4, 0, 4});
    bytes.insert(bytes.end(), second.begin(), second.end());
    sim::RequestParser parser;
    parser.Feed(bytes.data(), bytes.size());
    const auto requests = Drain(parser);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].order, 7);
    EXPECT_TRUE(requests[0].data.empty());
    EXPECT_EQ(requests[1].order, 101);
    EXPECT_EQ(requests[1].data.size(), 6u);
    // Nothing may stay buffered after the second request, or it would be taken as the start of the
    // next one.
    EXPECT_EQ(parser.Pending(), 0u);
}

TEST(RequestParser, GarbageAndAFalseSyncBeforeAValidHeaderAreSkipped) {
    // 0x55 inside the garbage starts no valid header; a bad CRC neither.
    auto bad = Frame(8, 0);
    // Byte 7 is the header CRC, so flipping one bit invalidates the whole header.
    bad[7] ^= 1;
    std::vector<std::uint8_t> bytes{0x00, 0x55, 0xFF, 0x55, 0x07};
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    const auto good = Frame(8, 0);
    bytes.insert(bytes.end(), good.begin(), good.end());
    sim::RequestParser parser;
    parser.Feed(bytes.data(), bytes.size());
    const auto requests = Drain(parser);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].order, 8);
    // The 5 garbage bytes and the 8 bytes of the bad frame make 13; the good frame is not counted.
    EXPECT_EQ(parser.SkippedBytes(), 5u + bad.size());
}

TEST(RequestParser, WrongDataCrcIsFlaggedNotDropped) {
    auto frame = Frame(1, 0, {9, 0});
    // Byte 6 holds the CRC of the data, which no longer fits after this change.
    frame[6] ^= 0x10;
    // The header CRC covers bytes 0 to 6, including the one just changed. Without a new value the
    // header itself would fail and be skipped, and the data check would never be reached.
    frame[7] = com232::FrameCrc(frame.data(), 0, 7);
    sim::RequestParser parser;
    parser.Feed(frame.data(), frame.size());
    const auto request = parser.Next();
    ASSERT_TRUE(request.has_value());
    EXPECT_FALSE(request->dataCrcOk);
}

} // namespace

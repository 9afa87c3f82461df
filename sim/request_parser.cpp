/*
 * Collects bytes that arrive in arbitrary pieces and cuts whole requests off the front of the
 * buffer. Feed only appends, and Next returns at most one request per call, so it has to be called
 * until it returns nothing.
 */
#include "sim/request_parser.h"

#include "link/frame_codec.h"

#include <algorithm>
#include <array>

namespace sim {

void RequestParser::Feed(const std::uint8_t* bytes, std::size_t count) {
    buffer_.insert(buffer_.end(), bytes, bytes + count);
}

void RequestParser::Reset() {
    buffer_.clear();
}

std::optional<Request> RequestParser::Next() {
    while (buffer_.size() >= com232::kHeaderBytes) {
        std::array<std::uint8_t, com232::kHeaderBytes> header{};
        std::copy_n(buffer_.begin(), header.size(), header.begin());
        const auto fields = com232::DecodeHeader(header.data());
        // A header announcing more than fits the sensor's buffer is treated as garbage.
        if (!com232::HeaderIsValid(header.data()) || fields.dataLength > com232::kMaxDataBytes) {
            // Only one byte goes, since a real header may start inside the rejected ones.
            buffer_.pop_front();
            ++skipped_;
            continue;
        }
        if (buffer_.size() < com232::kHeaderBytes + fields.dataLength)
            return std::nullopt; // wait for the rest of the data block
        Request request;
        request.order = fields.order;
        request.argument = fields.argument;
        const auto dataBegin = buffer_.begin() + com232::kHeaderBytes;
        request.data.assign(dataBegin, dataBegin + fields.dataLength);
        // The data is copied out first, because erasing invalidates dataBegin.
        buffer_.erase(buffer_.begin(), dataBegin + fields.dataLength);
        // A block with a wrong CRC is still consumed and returned, with the flag false; a request
        // without data keeps it true.
        if (!request.data.empty())
            request.dataCrcOk =
                com232::FrameCrc(request.data.data(), 0, request.data.size()) == fields.dataCrc;
        return request;
    }
    return std::nullopt;
}

} // namespace sim

// Splits the byte stream from the PC into request frames. Bytes that do not
// start a valid header are skipped one at a time, so the parser finds the next
// 0x55 that begins a header with a correct CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace sim {

struct Request {
    std::uint8_t order = 0;
    std::uint16_t argument = 0;
    std::vector<std::uint8_t> data;
    bool dataCrcOk = true;
};

class RequestParser {
public:
    void Feed(const std::uint8_t* bytes, std::size_t count);
    // The next complete request, or nothing while one is still incomplete.
    std::optional<Request> Next();
    void Reset();
    std::size_t Pending() const { return buffer_.size(); }
    std::size_t SkippedBytes() const { return skipped_; }

private:
    std::deque<std::uint8_t> buffer_;
    std::size_t skipped_ = 0;
};

} // namespace sim

/*
 * Decides for each request whether a fault is due and turns a reply into the bytes to send. Select
 * counts the request and picks the fault, FaultSkipsOrder and ReplyOfSkippingFault deal with kinds
 * that take the place of the order, and BuildTransmission encodes a reply and damages the frame
 * where the kind asks for it. The request counter in FaultInjector is the only state, so the same
 * requests under the same plan get the same faults.
 */
#include "sim/faults.h"

#include "link/frame_codec.h"

#include <array>
#include <utility>

namespace sim {
namespace {

constexpr std::size_t kOversizeBytes = 1100;

void RecomputeHeaderCrc(std::vector<std::uint8_t>& frame) {
    frame[7] = com232::FrameCrc(frame.data(), 0, 7);
}

} // namespace

std::optional<FaultKind> ParseFaultKind(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, FaultKind>, 15> kNames{{
        {"none", FaultKind::None},
        {"silence", FaultKind::Silence},
        {"drop", FaultKind::Drop},
        {"header-crc", FaultKind::HeaderCrc},
        {"data-crc", FaultKind::DataCrc},
        {"sync", FaultKind::Sync},
        {"error1", FaultKind::Error1},
        {"error2", FaultKind::Error2},
        {"oversize", FaultKind::Oversize},
        {"truncate", FaultKind::Truncate},
        {"close", FaultKind::Close},
        {"garbage", FaultKind::Garbage},
        {"drip", FaultKind::Drip},
        {"baud-stuck", FaultKind::BaudStuck},
        {"vanish", FaultKind::Vanish},
    }};
    // The match is exact and case-sensitive. A new kind needs a row here, a larger array size and
    // a mention in the --fault help text.
    for (const auto& [text, kind] : kNames)
        if (text == name)
            return kind;
    return std::nullopt;
}

FaultKind FaultInjector::Select(std::uint8_t order) {
    if (plan_.kind == FaultKind::None || (plan_.order >= 0 && plan_.order != order))
        return FaultKind::None;
    // Requests filtered out above are not counted. With after 2, count 1 and every 5, the counted
    // requests 2, 7 and 12 (from 0) get the fault: 7 % 5 is 2, which is not below 2 but is below 2
    // + 1.
    long long index = seen_++;
    if (plan_.every > 0)
        index %= plan_.every;
    if (index < plan_.after)
        return FaultKind::None;
    if (plan_.count > 0 && index >= static_cast<long long>(plan_.after) + plan_.count)
        return FaultKind::None;
    return plan_.kind;
}

bool FaultSkipsOrder(FaultKind kind) {
    return kind == FaultKind::Silence || kind == FaultKind::Error1 || kind == FaultKind::Error2 ||
           kind == FaultKind::Vanish;
}

std::optional<Reply> ReplyOfSkippingFault(FaultKind kind) {
    if (kind == FaultKind::Error1)
        return ErrorReply(com232::ErrorCode::InvalidOrder);
    if (kind == FaultKind::Error2)
        return ErrorReply(com232::ErrorCode::ControlUnit);
    // Silence and Vanish have no reply of their own and end here.
    return std::nullopt;
}

std::vector<std::uint8_t> EncodeReply(const Reply& reply) {
    std::vector<std::uint8_t> frame(com232::kHeaderBytes + reply.data.size());
    const std::size_t length =
        com232::EncodeFrame(frame.data(), frame.size(), reply.order, reply.argument,
                            reply.data.data(), static_cast<std::uint16_t>(reply.data.size()));
    frame.resize(length);
    return frame;
}

std::optional<Transmission> BuildTransmission(const Reply& reply, FaultKind kind, int dripMs) {
    Transmission t;
    switch (kind) {
    case FaultKind::Silence:
    case FaultKind::Drop:
        return std::nullopt;
    case FaultKind::Oversize: {
        Reply big = reply;
        big.data.resize(kOversizeBytes, 0);
        t.bytes = EncodeReply(big);
        return t;
    }
    default:
        break;
    }
    // From here on a correct frame is damaged. Kinds without a case below, such as BaudStuck,
    // leave it as encoded.
    t.bytes = EncodeReply(reply);
    auto& b = t.bytes;
    const std::size_t dataLength = b.size() - com232::kHeaderBytes;
    switch (kind) {
    case FaultKind::HeaderCrc:
        // XOR with a nonzero value guarantees a byte that differs from the correct one.
        b[7] ^= 0x5A;
        break;
    case FaultKind::DataCrc:
        b[6] ^= 0x5A;
        RecomputeHeaderCrc(b);
        break;
    case FaultKind::Sync:
        b[0] = 0x56;
        RecomputeHeaderCrc(b);
        break;
    case FaultKind::Truncate:
        // With 12 data bytes the header and 6 of them remain, while the header still announces 12.
        b.resize(dataLength > 0 ? com232::kHeaderBytes + dataLength / 2 : com232::kHeaderBytes / 2);
        break;
    case FaultKind::Close:
        b.resize(b.size() / 2);
        t.closeAfter = true;
        break;
    case FaultKind::Garbage: {
        static constexpr std::array<std::uint8_t, 5> kGarbage{0x00, 0xFF, 0x13, 0x37, 0xA5};
        b.insert(b.begin(), kGarbage.begin(), kGarbage.end());
        break;
    }
    case FaultKind::Drip:
        // A gap of 0 would mean no pacing, so the fault waits at least 1 ms.
        t.gapMs = dripMs > 0 ? dripMs : 1;
        break;
    default:
        break;
    }
    return t;
}

} // namespace sim

// Deterministic fault injection: which replies get a fault, and what the
// faulty reply looks like on the wire.
//
// Requests count towards the plan when no order filter is set or their order
// matches it. Of those, the first `after` are answered normally, the next
// `count` (0: all the rest) get the fault. With `every` > 0 the plan starts
// again every `every` counted requests (a fault every few thousand frames).
//
// silence, error1, error2, vanish: the request is not carried out. silence
// answers nothing; error1/error2 answer with that error code; vanish ends the
// simulator at once (the TCP server goes away, the serial device vanishes).
// All other kinds carry the request out and only change the reply.
#pragma once

#include "sim/orders.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sim {

enum class FaultKind {
    None,
    Silence,   // never answer
    Drop,      // carry the order out, drop the reply
    HeaderCrc, // corrupt byte 7
    DataCrc,   // corrupt byte 6, header CRC recomputed so only the data check fails
    Sync,      // wrong sync byte, header CRC recomputed
    Error1,
    Error2,
    Oversize,  // header announcing 1100 data bytes, then 1100 bytes with correct CRCs
    Truncate,  // header and half the data (a reply without data: half the header)
    Close,     // half the reply, then close the connection (pty: stop mid-frame)
    Garbage,   // 5 garbage bytes before the correct reply
    Drip,      // the correct reply one byte every drip interval
    BaudStuck, // answer order 190 but keep the rate
    Vanish,    // no reply, the simulator exits: connections close, the pty disappears
};

std::optional<FaultKind> ParseFaultKind(std::string_view name);

struct FaultPlan {
    FaultKind kind = FaultKind::None;
    int after = 0;
    int count = 1;  // 0: every request from `after` on
    int order = -1; // -1: any order
    int dripMs = 50;
    int every = 0; // > 0: the plan repeats every this many counted requests
};

class FaultInjector {
public:
    explicit FaultInjector(FaultPlan plan) : plan_(plan) {}
    // The fault for this request (FaultKind::None for a normal answer); counts it.
    FaultKind Select(std::uint8_t order);
    const FaultPlan& Plan() const { return plan_; }

private:
    FaultPlan plan_;
    long long seen_ = 0;
};

// Whether a fault stops the sensor from carrying the request out.
bool FaultSkipsOrder(FaultKind kind);
// The reply that a skipping fault sends instead (nothing for silence).
std::optional<Reply> ReplyOfSkippingFault(FaultKind kind);

struct Transmission {
    std::vector<std::uint8_t> bytes;
    int gapMs = 0;           // > 0: one byte per gap
    bool closeAfter = false; // close the connection once sent
};

// The bytes for a reply with the fault applied; nothing when the reply is dropped.
std::optional<Transmission> BuildTransmission(const Reply& reply, FaultKind kind, int dripMs);

// The correct frame of a reply.
std::vector<std::uint8_t> EncodeReply(const Reply& reply);

} // namespace sim

// The simulator's request parser on a byte stream fed in pieces of random
// size, and every request it finds handled as the simulator handles it.
#include "fuzz/fuzz_input.h"
#include "link/frame_codec.h"
#include "sim/orders.h"
#include "sim/request_parser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputStream input(data, size);
    sim::RequestParser parser;
    sim::OrderHandler handler({"KALVORO3 FUZZ", 0x4B33, 1}, sim::FactoryMemory(),
                              sim::Scenario(1, 4));
    std::size_t fed = 0;
    while (!input.empty()) {
        const QByteArray piece = input.bytes(input.byte() % 64 + 1);
        parser.Feed(reinterpret_cast<const std::uint8_t*>(piece.constData()),
                    static_cast<std::size_t>(piece.size()));
        fed += static_cast<std::size_t>(piece.size());
        while (auto request = parser.Next()) {
            if (request->data.size() > com232::kMaxDataBytes)
                std::abort();
            // The reply must fit a frame the simulator can encode.
            const sim::OrderResult result = handler.Handle(*request);
            if (result.reply.data.size() > com232::kMaxDataBytes)
                std::abort();
        }
        // Nothing is lost or invented: what is kept plus what was skipped
        // never exceeds what was fed.
        if (parser.Pending() + parser.SkippedBytes() > fed)
            std::abort();
    }
    return 0;
}

// Micro-benchmarks of the frame codec: request building, the header check
// and the CRC-8 over the largest data block.
#include "link/frame_codec.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

// DoNotOptimize keeps the result in use and ClobberMemory makes the writes to the buffers count as
// seen; without them the compiler could drop the work being timed.
void BM_BuildRequestMeasure(benchmark::State& state) {
    com232::LinkBuffers buffers;
    for (auto _ : state) {
        benchmark::DoNotOptimize(com232::BuildRequest(buffers, com232::Order::Measure, 0, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildRequestMeasure);

// A full write-block request: 1016 data bytes taken from TransferWords.
void BM_BuildRequestFullBlock(benchmark::State& state) {
    com232::LinkBuffers buffers;
    // The words are filled once, outside the timed loop. The cast keeps the low 16 bits of each
    // product, so words 0 to 3 are 0, 31153, 62306 and 27923, the same in each run.
    for (std::size_t i = 0; i < buffers.TransferWords.size(); ++i)
        buffers.TransferWords[i] = static_cast<std::uint16_t>(i * 2654435761U);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            com232::BuildRequest(buffers, com232::Order::WriteBlock, 0,
                                 static_cast<std::uint16_t>(com232::kMaxDataBytes)));
        benchmark::ClobberMemory();
    }
    // Header and data both count towards the throughput here.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(com232::kHeaderBytes + com232::kMaxDataBytes));
}
BENCHMARK(BM_BuildRequestFullBlock);

void BM_HeaderIsValid(benchmark::State& state) {
    com232::LinkBuffers buffers;
    // The request is built once before the loop, so only the check is timed, on a header that
    // BuildRequest itself made.
    com232::BuildRequest(buffers, com232::Order::Measure, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(com232::HeaderIsValid(buffers.TxBuffer.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HeaderIsValid);

void BM_FrameCrcMaxData(benchmark::State& state) {
    std::array<std::uint8_t, com232::kBufferBytes> bytes{};
    // A repeatable pattern modulo 256: bytes 0, 1 and 8 are 7, 38 and 255, and byte 9 wraps to 30.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31U + 7U);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            com232::FrameCrc(bytes.data(), com232::kHeaderBytes, com232::kMaxDataBytes));
        benchmark::ClobberMemory();
    }
    // Only the data bytes count here, unlike in the full-block request, so the two rates are not
    // over the same number of bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(com232::kMaxDataBytes));
}
BENCHMARK(BM_FrameCrcMaxData);

} // namespace

// Supplies main(), which runs the functions registered by the BENCHMARK lines above.
BENCHMARK_MAIN();

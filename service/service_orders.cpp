/*
 * Turns the sensor's calibration and service orders into single exchanges over the link. A routine
 * sends its order, gives up with -1 when the exchange does not return 1, and otherwise unpacks the
 * reply from the link's buffers into the caller's structure. These buffers are shared between the
 * orders, so a reply is unpacked before anything else is sent. A failed read leaves the caller's
 * structure as it was.
 */
#include "service/service_orders.h"

#include "config/parameter_transfer.h"
#include "link/com232.h"

#include <algorithm>

namespace service {

namespace {

// dataBytes is the payload length in bytes; read orders leave it at 0.
int Exchange(com232::Com232& link, std::uint8_t order, std::uint16_t argument,
             std::uint16_t dataBytes = 0) {
    return link.Exchange(link.BuildRequest(order, argument, dataBytes));
}

Triple TripleAt(const std::uint16_t* words) {
    return {words[0], words[1], words[2]};
}

} // namespace

int SendCalibrationTriple(com232::Com232& link, std::uint16_t argument, const Triple& values) {
    std::copy(values.begin(), values.end(), link.buffers.TransferWords.begin());
    // Three 16-bit words make the 6 bytes.
    if (Exchange(link, com232::Order::WriteCalibration, argument, 6) != 1)
        return -1;
    // The exchange can work and the routine still give -1: a reply argument of 2 yields a notice
    // beginning with INFO! and the number 2.
    const std::uint16_t count = link.responseHeader().argument;
    if (count == 0)
        return 1;
    link.ReportLinkError(QStringLiteral("INFO!\n") + QString::number(count) +
                         QString::fromLatin1(config::TransferText::RamNotPlausible));
    return -1;
}

int GetCalibration(com232::Com232& link, CalibrationWords& words) {
    if (Exchange(link, com232::Order::ReadCalibration, 0) != 1)
        return -1;
    com232::CopyToTransferWords(link.buffers);
    const std::uint16_t* w = link.buffers.TransferWords.data();
    words.factors = TripleAt(w);
    // Reply words 0 to 2 are the factors, words 3 to 5 the offsets.
    words.offsets = TripleAt(w + 3);
    return 1;
}

int DetectOffsets(com232::Com232& link) {
    return Exchange(link, com232::Order::DetectOffsets, 1);
}

int SelfCalibrate(com232::Com232& link, SelfCalibrationWords& words) {
    // Set beforehand, so that a cleared flag after the exchange cannot stem from an earlier fault.
    link.flags().LinkOk = true;
    if (Exchange(link, com232::Order::SelfCalibration, 0) != 1 || !link.flags().LinkOk)
        return -1;
    com232::CopyToTransferWords(link.buffers);
    const std::uint16_t* w = link.buffers.TransferWords.data();
    words.factors = TripleAt(w);
    words.setValue = w[3];
    words.maxDelta = w[4];
    return 1;
}

int ReadCycleCounters(com232::Com232& link, CycleCounters& counters) {
    if (Exchange(link, com232::Order::CycleCounters, 0) != 1)
        return -1;
    com232::CopyToTransferWords(link.buffers);
    const std::uint16_t* w = link.buffers.TransferWords.data();
    // Little-endian 32-bit values: low word first.
    counters.a = static_cast<std::int32_t>(std::uint32_t{w[0]} | std::uint32_t{w[1]} << 16);
    // Widening before the shift keeps it out of signed arithmetic: words 0xFFFF and 0xFFFF give
    // -1, words 1 and 2 give 131073.
    counters.b = static_cast<std::int32_t>(std::uint32_t{w[2]} | std::uint32_t{w[3]} << 16);
    return 1;
}

int ReadHardwareRecord(com232::Com232& link, std::uint16_t accessValue, HardwareRecord& record) {
    if (Exchange(link, com232::Order::HardwareInfo, accessValue) != 1)
        return -1;
    com232::CopyToFrameWords(link.buffers);
    // Bytes to words, capped at the record's size: a reply of 100 bytes carries 50 words and
    // leaves 206 at zero.
    const std::size_t carried =
        std::min<std::size_t>(link.responseHeader().dataLength / 2, kHardwareWords);
    record.fill(0);
    std::copy_n(link.buffers.FrameWords.begin(), carried, record.begin());
    return 1;
}

} // namespace service

// The recorded columns by word, for the series and the lines table: kept
// apart from the reader, whose tight loop of appends stays inlined.
#include "record/record_review.h"

#include "sensor/frame_columns.h"

namespace record {

namespace {
// The unsigned recorded columns by word; the signed one (delta C) has none.
using UnsignedColumn = std::vector<std::uint16_t> RecordColumns::*;
constexpr std::array<UnsignedColumn, kRecordedColumns> kUnsignedColumns = {
    &RecordColumns::red,
    &RecordColumns::green,
    &RecordColumns::blue,
    &RecordColumns::x,
    &RecordColumns::y,
    &RecordColumns::intensity,
    nullptr,
    &RecordColumns::color,
    &RecordColumns::group,
    &RecordColumns::trigger,
    &RecordColumns::temp};
static_assert(kRecordedColumns == 11);
constexpr bool SignedColumnHasNoVector() {
    for (std::size_t w = 0; w < kUnsignedColumns.size(); ++w)
        if (sensor::kFrameColumns[w].isSigned != (kUnsignedColumns[w] == nullptr))
            return false;
    return true;
}
static_assert(SignedColumnHasNoVector());
} // namespace

int RecordColumns::Value(int word, std::size_t line) const {
    const UnsignedColumn column = kUnsignedColumns[static_cast<std::size_t>(word)];
    return column != nullptr ? int((this->*column)[line]) : int(deltaC[line]);
}

void RecordColumns::Append(std::int64_t lineTime, std::uint32_t lineInFile,
                           const std::array<std::int32_t, kRecordedColumns>& values) {
    time.push_back(lineTime);
    fileLine.push_back(lineInFile);
    for (std::size_t w = 0; w < kUnsignedColumns.size(); ++w) {
        if (const UnsignedColumn column = kUnsignedColumns[w])
            (this->*column).push_back(static_cast<std::uint16_t>(values[w]));
        else
            deltaC.push_back(static_cast<std::int16_t>(values[w]));
    }
}

} // namespace record

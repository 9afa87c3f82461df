// The table-attributes loader over a parsed settings file, and the written
// form of what it read.
#include "teach/table_attributes.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = config::SettingsFile::fromBytes(
        std::string_view(reinterpret_cast<const char*>(data), size));
    teach::RowAttributes attributes;
    teach::ReadTableAttributes(file, attributes);
    config::SettingsFile written;
    teach::WriteTableAttributes(written, attributes);
    teach::RowAttributes again;
    teach::ReadTableAttributes(written, again);
    return 0;
}

// The settings-file dialect reader: any bytes parse; what was read writes
// back out and reads again to the same object (piece tags aside); every lookup of every item
// that was found answers without fault.
#include "config/settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const config::SettingsFile file = config::SettingsFile::fromBytes(bytes);

    for (const auto& section : file.sections()) {
        for (const auto& item : section.items) {
            int value = 0;
            file.getInt(section.name, item.tag, value);
            std::string buffer;
            file.getStringIntoBuffer(section.name, item.tag, buffer, 1 + size % 300);
            QString text;
            config::GetText(file, section.name, item.tag, 1 + static_cast<qsizetype>(size % 120),
                            text);
            config::UnescapeValue(item.value);
        }
    }

    // The written form of a read object is a fixed point of reading, unless
    // the object holds an item with a piece tag ("X Line0"): written after a
    // long value's pieces it is read back as one more of them. The program
    // writes only its own tags, none of which has that form.
    for (const auto& section : file.sections())
        for (const auto& item : section.items)
            if (config::IsPieceTag(item.tag))
                return 0;
    const std::string written = file.toBytes();
    const std::string again = config::SettingsFile::fromBytes(written).toBytes();
    if (again != written)
        std::abort();
    return 0;
}

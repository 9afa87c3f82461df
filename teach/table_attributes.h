// Row attributes of the teach table that live only on the PC: an indicator
// colour and a free-text description per row, and their sections in a
// settings object ("TABLE ATTR OF TEACH VECTOR r").
#pragma once

#include "config/settings_file.h"
#include "config/teach_table_view.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace teach {

inline constexpr int kTeachRowCount = 31;
inline constexpr qsizetype kMaxDescriptionLength = 99; // characters read back from a file

// The colours and descriptions of the teach rows. Entries 0..30 of
// RowColours belong to rows 0..30; the rest are kept as they are.
struct RowAttributes {
    std::array<std::uint32_t, config::kRowColourCount> RowColours = config::DefaultRowColours;
    std::array<QString, kTeachRowCount> descriptions;

    friend bool operator==(const RowAttributes&, const RowAttributes&) = default;
};

// First line of the failure text; one "section name\n" line per failed row follows.
inline constexpr std::string_view kReadFailureHeader =
    "Following teach vectors could not be read \nand where set to default value:\n\n";

// "TABLE ATTR OF TEACH VECTOR " followed by the row number in decimal.
std::string RowSectionName(int row);

// Puts the 31 row sections, each with "Row color" (integer) and then
// "Row specification" (string), into the object.
void WriteTableAttributes(config::SettingsFile& file, const RowAttributes& attributes);

struct TableAttributesReadResult {
    int failedRows = 0;  // rows whose "Row color" was missing or invalid
    QString failureText; // kReadFailureHeader, then one line per failed row
};

// Reads the 31 row sections. A missing or invalid "Row color" gives the
// row its default colour and is listed in the failure text; a missing
// "Row specification" gives an empty text and is not listed. The caller
// shows the failure text ("Attention!") when it wants a popup and
// failedRows > 0.
TableAttributesReadResult ReadTableAttributes(const config::SettingsFile& file,
                                              RowAttributes& attributes);

} // namespace teach

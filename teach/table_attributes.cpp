// Row attribute sections: written in row order, read item by item with
// the defaults of the teach table.
#include "teach/table_attributes.h"

namespace teach {

namespace {

constexpr std::string_view kRowColour = "Row color";
// The item name the attributes files have always used for the row text.
constexpr std::string_view kRowDescriptionItem = "Row specification";

} // namespace

std::string RowSectionName(int row) {
    return "TABLE ATTR OF TEACH VECTOR " + std::to_string(row);
}

void WriteTableAttributes(config::SettingsFile& file, const RowAttributes& attributes) {
    for (int row = 0; row < kTeachRowCount; ++row) {
        const std::string section = RowSectionName(row);
        config::Ini_PutInt(file, section, kRowColour,
                           static_cast<int>(attributes.RowColours[static_cast<std::size_t>(row)]));
        config::PutText(file, section, kRowDescriptionItem,
                        attributes.descriptions[static_cast<std::size_t>(row)]);
    }
}

TableAttributesReadResult ReadTableAttributes(const config::SettingsFile& file,
                                              RowAttributes& attributes) {
    TableAttributesReadResult result;
    std::string failures(kReadFailureHeader);
    for (int row = 0; row < kTeachRowCount; ++row) {
        const auto index = static_cast<std::size_t>(row);
        const std::string section = RowSectionName(row);
        int colour = 0;
        if (config::Ini_GetInt(file, section, kRowColour, colour) == 1) {
            attributes.RowColours[index] = static_cast<std::uint32_t>(colour);
        } else {
            attributes.RowColours[index] = config::DefaultRowColours[index];
            failures += section;
            failures += '\n';
            ++result.failedRows;
        }
        QString& description = attributes.descriptions[index];
        description.clear(); // a missing item gives an empty text
        config::GetText(file, section, kRowDescriptionItem, kMaxDescriptionLength, description);
    }
    result.failureText = QString::fromUtf8(failures);
    return result;
}

} // namespace teach

// The files of the kill test and the two versions the killed writer alternates
// between, each written by the program's own writer function.
#pragma once

#include <QString>

#include <array>
#include <string_view>

namespace crashfiles {

enum class Kind { PanelSettings, ParameterFile, TableAttributes, HardwareInfo, RecordFile };

struct KindName {
    Kind kind;
    std::string_view name;
};
inline constexpr std::array<KindName, 5> kKinds{{
    {Kind::PanelSettings, "panel-settings"},
    {Kind::ParameterFile, "parameter"},
    {Kind::TableAttributes, "table-attributes"},
    {Kind::HardwareInfo, "hardware-info"},
    {Kind::RecordFile, "record"},
}};

// Writes version 0 or 1 of the file (the record file: appends one data line).
bool WriteVersion(Kind kind, const QString& path, int version);

} // namespace crashfiles

/*
 * Fills each kind of file the crash test kills a writer on with one of two fixed contents and
 * saves it through the program's own writer. The helpers build the shared parts, a configuration
 * model and the row attributes, from nothing but the version number, so the same version gives the
 * same data on each call. WriteVersion picks the content for the kind, hands it to the matching
 * writer and turns that writer's result into a plain bool. The record kind differs from the rest:
 * it appends one line instead of replacing the file.
 */
#include "crash_files.h"

#include "config/parameter_file.h"
#include "config/settings_file.h"
#include "record/record_file.h"
#include "service/hardware_info.h"
#include "session/panel_settings.h"
#include "teach/table_attributes_file.h"

namespace crashfiles {
namespace {

// Versions differ all through the file and in length, so that any mix or
// cut of the two is told apart from both.
std::uint16_t Word(int version, int index) {
    // Index 0 gives 1 or 60000, index 1 gives 8 or 59987. The two versions never agree at one
    // index: they differ by 59999 - 20 * index, which is odd and so no multiple of 65536, even
    // after the cast wraps.
    return static_cast<std::uint16_t>(version == 0 ? index * 7 + 1 : 60000 - index * 13);
}

config::ConfigurationModel Model(int version) {
    config::ConfigurationModel model;
    for (std::size_t i = 0; i < model.block.size(); ++i)
        model.block[i] = Word(version, static_cast<int>(i));
    // The counter runs on across the rows, so no row simply repeats the one before it.
    int n = 0;
    for (auto& row : model.table)
        for (auto& word : row)
            word = Word(version, n++);
    return model;
}

teach::RowAttributes Rows(int version) {
    teach::RowAttributes rows;
    // Version 0 keeps the default colours; version 1 gives row 0 the colour 0x102030, row 1
    // 0x204060 and so on.
    for (std::size_t i = 0; i < rows.RowColours.size(); ++i)
        rows.RowColours[i] = version == 0 ? rows.RowColours[i] : 0x102030u * (i + 1);
    for (std::size_t i = 0; i < rows.descriptions.size(); ++i)
        rows.descriptions[i] = version == 0 ? QStringLiteral("row %1").arg(i)
                                            : QStringLiteral("reference colour number %1").arg(i);
    return rows;
}

} // namespace

bool WriteVersion(Kind kind, const QString& path, int version) {
    switch (kind) {
    case Kind::PanelSettings: {
        session::PanelSettings settings = session::DefaultPanelSettings(QStringLiteral("/opt/k3"));
        settings.PanelId =
            version == 0 ? QStringLiteral("LINE 1") : QStringLiteral("PACKING LINE 12 WEST");
        settings.recordFile =
            version == 0 ? QStringLiteral("/data/a.dat") : QStringLiteral("/srv/records/b.dat");
        settings.rows = Rows(version);
        return session::WritePanelSettings(path, settings);
    }
    case Kind::ParameterFile:
        return config::SaveParameterFile(path, Model(version));
    // This writer reports success as 0, hence the comparison.
    case Kind::TableAttributes:
        // What SAVE of the table attributes writes.
        return config::Ini_WriteToFile(teach::TableAttributesFileObject(Rows(version)), path) == 0;
    case Kind::HardwareInfo: {
        service::HardwareInfoContents contents;
        contents.firmwareVersion = version == 0 ? "KALVORO3 V1.0" : "KALVORO3 V2.17 BUILD 5";
        for (std::size_t i = 0; i < contents.record.size(); ++i)
            contents.record[i] = Word(version, static_cast<int>(i));
        // Factors take indices 1 to 3 and offsets 4 to 6, so version 0 stores 8, 15, 22 and 29,
        // 36, 43, and a swapped value would show.
        contents.factors = {Word(version, 1), Word(version, 2), Word(version, 3)};
        contents.offsets = {Word(version, 4), Word(version, 5), Word(version, 6)};
        contents.model = Model(version);
        // What the HARDWARE FILE button writes.
        return config::Ini_WriteToFile(service::HardwareInfoObject(contents), path) == 0;
    }
    case Kind::RecordFile: {
        measure::MeasurementFrame frame;
        // Only red tells the versions apart here, 1000 against 1001.
        frame.red = static_cast<std::uint16_t>(1000 + version);
        frame.green = 2000;
        frame.blue = 3000;
        return record::WriteDataLine(path, frame).written;
    }
    }
    // Reached only for a value that is none of the enumerators, since each case returns.
    return false;
}

} // namespace crashfiles

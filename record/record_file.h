// The record file: a tab-separated text file of measurement frames. A header
// block goes into a new or freshly emptied file; then one data line per
// recorded frame, each appended with its own open and close, so that a line
// written is on disk whatever happens to the program afterwards.
#pragma once

#include "measure/measurement_frame.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace record {

inline constexpr const char* kDefaultRecordFileName = "RecordFile.dat";

// A lone LF, "RECORD RESULTS OF: KALVORO3-Scope V4.0" CR LF, "PANEL ID: "
// and the ID (one byte per character, Windows-1252) CR LF when the ID is not
// empty, an empty line, and the TAB separated column names ended by CR LF.
QByteArray HeaderBlock(const QString& panelId);

// "MM-DD-YYYY", TAB, "HH:MM:SS", TAB, then words 0 to 10 of the frame in
// decimal separated by TABs (delta C signed, the rest unsigned) and CR LF.
// The raw words 11 to 13 are not recorded.
QByteArray DataLine(const measure::MeasurementFrame& frame, const QDateTime& at);

// Opens the file for appending, writes the bytes as they are and closes it.
// False when it could not be opened or written; nothing is reported.
bool AppendToRecordFile(const QString& path, const QByteArray& bytes);

// Deletes the file and writes the header block into a new one of that name.
bool StartRecordFile(const QString& path, const QString& panelId);

// One data line for the frame at the local time of writing; a file that
// cannot be opened (none chosen, locked, missing folder) skips the line.
bool WriteDataLine(const QString& path, const measure::MeasurementFrame& frame);

} // namespace record

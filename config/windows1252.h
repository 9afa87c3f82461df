// Free texts in the program's files (row descriptions, PANEL ID, server
// names, the record header) are stored one byte per character in
// Windows-1252, the code page of the desktops these files come from. The
// settings-file dialect carries bytes 128 to 255 unchanged, so a file read
// and written again keeps its bytes. Every conversion between such bytes and
// QString goes through these functions; file paths do not (they keep the
// system's encoding).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace config {

// Every byte gives one character. 0x80 to 0x9F are the code page's letters
// and signs (0x80 is "€"); the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) give U+0081 and so on, so that every byte
// reads back as itself.
QString FromWindows1252(QByteArrayView bytes);

// One byte per character. A character the code page cannot hold becomes "?"
// and sets *ok to false (true otherwise).
QByteArray ToWindows1252(QStringView text, bool* ok = nullptr);

// Place of the first character that one byte cannot hold, or -1.
qsizetype FirstUnstorable(QStringView text);

// The operator's message ("ATTENTION!") naming the first character of the
// text that cannot be stored; empty when every character can.
QString UnstorableCharacterText(QStringView text);
inline constexpr const char* kUnstorableTitle = "ATTENTION!";

} // namespace config

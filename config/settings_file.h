// Settings object of the program's INI-style files: ordered sections of
// ordered items, written and read byte-exactly in one line-oriented dialect
// (CR LF lines, quoted and escaped strings, 80-character continuation lines,
// case-insensitive lookups). The Ini_* functions carry the names of the
// settings-file kit operations that the rest of the program calls.
#pragma once

#include "files/safe_write.h"
#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace config {

// Results besides 1 (found) and 0 (missing) of the lookups, and of the
// other operations (0 = success).
namespace IniError {
inline constexpr int InvalidInteger = -1; // Ini_GetInt: value is not a decimal int32
inline constexpr int BadBufferSize = -2;  // Ini_GetStringIntoBuffer: size 0
inline constexpr int CannotOpen = -3;     // Ini_ReadFromFile: file not readable
inline constexpr int WriteFailed = -4;    // Ini_WriteToFile: old file left in place
} // namespace IniError

inline constexpr std::size_t kMaxTagLength = 255;   // longer tags are cut
inline constexpr std::size_t kMaxPieceLength = 80;  // longer values become pieces
inline constexpr std::size_t kMaxLineLength = 1024; // read: rest of a line dropped

struct SettingsItem {
    std::string tag;
    std::string value; // stored text; a quoted string is kept in escaped form
    bool quoted = false;
};

struct SettingsSection {
    std::string name;
    std::vector<SettingsItem> items;
};

// A value type: copies are independent, nothing to dispose of.
class SettingsFile {
public:
    // Ini_PutInt: stored as bare decimal text.
    void putInt(std::string_view section, std::string_view tag, int value);
    // Ini_PutString: stored escaped and quoted. The text ends at a zero byte.
    void putString(std::string_view section, std::string_view tag, std::string_view text);

    // Ini_GetInt: 1 and value set when found and valid; 0 when the section or
    // tag is missing or the value blank; IniError::InvalidInteger otherwise.
    int getInt(std::string_view section, std::string_view tag, int& value) const;
    // Ini_GetStringIntoBuffer: 1 with the unescaped text cut to bufferSize - 1
    // bytes; 0 with an empty buffer when missing; IniError::BadBufferSize.
    int getStringIntoBuffer(std::string_view section, std::string_view tag, std::string& buffer,
                            std::size_t bufferSize) const;

    // Ini_WriteToFile: atomic replace (temporary file beside the target,
    // files/safe_write.h); a pipe or a device is written into as a stream
    // when nonRegular allows it, never replaced. 0 on success,
    // IniError::WriteFailed otherwise; reason, when given, then receives the
    // system's words for the failure.
    int writeToFile(const QString& path, QString* reason = nullptr,
                    files::NonRegular nonRegular = files::NonRegular::Refuse) const;
    // Ini_ReadFromFile: replaces the content with the file's. An unreadable
    // file leaves the object empty and gives IniError::CannotOpen.
    int readFromFile(const QString& path);

    // The exact bytes of the written form, and parsing of the read form.
    std::string toBytes() const;
    static SettingsFile fromBytes(std::string_view bytes);

    // First item whose section and tag match (case and surrounding blanks
    // ignored), or nullptr.
    const SettingsItem* findItem(std::string_view section, std::string_view tag) const;
    const std::vector<SettingsSection>& sections() const { return sections_; }
    void clear() { sections_.clear(); }

private:
    void putItem(std::string_view section, SettingsItem item);

    std::vector<SettingsSection> sections_;
};

// Dialect text rules, shared by the object and usable on their own.
std::string EscapeValue(std::string_view text);
std::string UnescapeValue(std::string_view stored);
// 1 and value set for a valid decimal int32, 0 for blank text,
// IniError::InvalidInteger otherwise.
int ParseIniInt(std::string_view text, int& value);
// A tag of the form "X Line" and digits: the reader joins such items into
// the long value whose pieces they follow. The program's own tags never
// have this form; only a foreign file brings one.
bool IsPieceTag(std::string_view tag);

// A free-text string item (one byte per character, Windows-1252) of at
// most maxChars characters; the text ends at a zero byte. False, and text
// unchanged, when the item is missing.
bool GetText(const SettingsFile& file, std::string_view section, std::string_view tag,
             qsizetype maxChars, QString& text);
// Puts a free text as a string item, one byte per character (Windows-1252);
// a character the code page cannot hold is written as "?".
void PutText(SettingsFile& file, std::string_view section, std::string_view tag, QStringView text);

// A file path item in the system's encoding of file names (QFile::decodeName)
// of at most maxChars characters (the bytes go through a buffer with room
// for maxChars characters of up to four bytes; a surrogate pair is never
// split). False, and path unchanged, when the item is missing.
bool GetPath(const SettingsFile& file, std::string_view section, std::string_view tag,
             qsizetype maxChars, QString& path);
// Puts a file path as a string item in the system's encoding of file names.
void PutPath(SettingsFile& file, std::string_view section, std::string_view tag,
             const QString& path);

// The kit's operations under their names. Ini_New's argument (automatic
// sorting) is always 0 in this program; objects are never sorted.
inline SettingsFile Ini_New(int /*automaticSorting*/) {
    return SettingsFile{};
}
inline void Ini_Dispose(SettingsFile& object) {
    object.clear();
}
inline int Ini_PutInt(SettingsFile& object, std::string_view section, std::string_view tag,
                      int value) {
    object.putInt(section, tag, value);
    return 0;
}
inline int Ini_PutString(SettingsFile& object, std::string_view section, std::string_view tag,
                         std::string_view text) {
    object.putString(section, tag, text);
    return 0;
}
inline int Ini_WriteToFile(const SettingsFile& object, const QString& path,
                           QString* reason = nullptr,
                           files::NonRegular nonRegular = files::NonRegular::Refuse) {
    return object.writeToFile(path, reason, nonRegular);
}
inline int Ini_ReadFromFile(SettingsFile& object, const QString& path) {
    return object.readFromFile(path);
}
inline int Ini_GetInt(const SettingsFile& object, std::string_view section, std::string_view tag,
                      int& value) {
    return object.getInt(section, tag, value);
}
inline int Ini_GetStringIntoBuffer(const SettingsFile& object, std::string_view section,
                                   std::string_view tag, std::string& buffer,
                                   std::size_t bufferSize) {
    return object.getStringIntoBuffer(section, tag, buffer, bufferSize);
}

} // namespace config

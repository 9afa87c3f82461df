// Written form of the settings file: CR LF lines, one header per section,
// "TAG = value" items, long values as numbered 80-byte pieces, an empty line
// after every section. The file is replaced atomically.
#include "config/settings_file.h"
#include "config/settings_file_text.h"

#include <cstdio>

namespace config {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void AppendItemLine(std::string& out, std::string_view tag, std::string_view value, bool quoted) {
    out += tag;
    out += " = ";
    if (quoted) {
        out += '"';
    }
    out += value;
    if (quoted) {
        out += '"';
    }
    out += kLineEnd;
}

// Continuation tag of piece number (from 1): tag, " Line", four digits.
std::string PieceTag(std::string_view tag, std::size_t number) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%04zu", number);
    std::string pieceTag(tag);
    pieceTag += " Line";
    pieceTag += digits;
    return pieceTag;
}

// A bare piece reads back as itself unless the reader trims it (white space
// at either end) or takes it for a quoted string (a quotation mark at both).
bool ReadsBackBare(std::string_view piece) {
    return !piece.empty() && !detail::IsBlank(piece.front()) && !detail::IsBlank(piece.back()) &&
           !(piece.size() >= 2 && piece.front() == '"' && piece.back() == '"');
}

void AppendItem(std::string& out, const SettingsItem& item) {
    const std::string_view value = item.value;
    // A bare value read from a file (joined from pieces, or to be cut into
    // them) may begin or end with a blank or a quotation mark where a cut
    // falls; it is then written quoted, so that reading it back gives the
    // same text (and a quoted value, which writes back the same again).
    bool quoted = item.quoted;
    for (std::size_t start = 0; !quoted && start < value.size(); start += kMaxPieceLength)
        quoted = !ReadsBackBare(value.substr(start, kMaxPieceLength));
    if (value.size() <= kMaxPieceLength) {
        AppendItemLine(out, item.tag, value, quoted);
        return;
    }
    // Each piece is a line of its own and, for a string, quoted by itself.
    for (std::size_t start = 0, number = 1; start < value.size();
         start += kMaxPieceLength, ++number) {
        AppendItemLine(out, PieceTag(item.tag, number), value.substr(start, kMaxPieceLength),
                       quoted);
    }
}

} // namespace

std::string SettingsFile::toBytes() const {
    std::string out;
    for (const SettingsSection& section : sections_) {
        out += '[';
        out += section.name;
        out += ']';
        out += kLineEnd;
        for (const SettingsItem& item : section.items) {
            AppendItem(out, item);
        }
        out += kLineEnd;
    }
    return out;
}

int SettingsFile::writeToFile(const QString& path, QString* reason,
                              files::NonRegular nonRegular) const {
    const std::string bytes = toBytes();
    const files::WriteOutcome outcome = files::WriteWholeFile(
        path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), nonRegular);
    if (!outcome.written && reason)
        *reason = outcome.reason;
    return outcome.written ? 0 : IniError::WriteFailed;
}

} // namespace config

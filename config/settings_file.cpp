// Settings object: putting items, lookups and the value conversions.
#include "config/settings_file.h"

#include "config/settings_file_text.h"
#include "config/windows1252.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace config {

using detail::SameName;
using detail::Trimmed;
using detail::UpToZero;

void SettingsFile::putInt(std::string_view section, std::string_view tag, int value) {
    putItem(section, SettingsItem{std::string(tag), std::to_string(value), false});
}

void SettingsFile::putString(std::string_view section, std::string_view tag,
                             std::string_view text) {
    // The text is cut at its zero byte before escaping, because EscapeValue would turn that byte
    // into the characters \x00 and keep whatever follows.
    putItem(section, SettingsItem{std::string(tag), EscapeValue(UpToZero(text)), true});
}

// Keeps one item per tag: a put replaces an existing namesake at its place or appends at the end.
// The new spelling of the tag wins, while an existing section keeps its own name.
void SettingsFile::putItem(std::string_view section, SettingsItem item) {
    // Tags are kept trimmed and at most kMaxTagLength bytes long; the cut can
    // expose trailing blanks, which are trimmed again.
    std::string_view cut = Trimmed(UpToZero(item.tag));
    cut = Trimmed(cut.substr(0, kMaxTagLength));
    // The cut is still a view into item.tag, so it needs a string of its own before item.tag is
    // overwritten.
    const std::string tag(cut);
    item.tag = tag;

    auto sectionIt =
        std::find_if(sections_.begin(), sections_.end(),
                     [&](const SettingsSection& s) { return SameName(s.name, section); });
    if (sectionIt == sections_.end()) {
        sections_.push_back(SettingsSection{std::string(Trimmed(UpToZero(section))), {}});
        // push_back may have moved the sections, which invalidates the old iterator.
        sectionIt = std::prev(sections_.end());
    }
    auto& items = sectionIt->items;
    auto same = [tag](const SettingsItem& existing) { return SameName(existing.tag, tag); };
    auto first = std::find_if(items.begin(), items.end(), same);
    if (first == items.end()) {
        items.push_back(std::move(item));
        return;
    }
    // The new item takes the place of the first namesake; all others go.
    *first = std::move(item);
    // Namesakes can come from a read file, since fromBytes does not merge repeated tags. With tags
    // A, B, a, C a put of A leaves A, B, C.
    items.erase(std::remove_if(std::next(first), items.end(), same), items.end());
}

// Searches only the first section of that name. The pointer leads into this object's own storage,
// so a later put, clear or read can leave it dangling.
const SettingsItem* SettingsFile::findItem(std::string_view section, std::string_view tag) const {
    auto sectionIt =
        std::find_if(sections_.begin(), sections_.end(),
                     [&](const SettingsSection& s) { return SameName(s.name, section); });
    if (sectionIt == sections_.end()) {
        return nullptr;
    }
    auto itemIt = std::find_if(sectionIt->items.begin(), sectionIt->items.end(),
                               [&](const SettingsItem& i) { return SameName(i.tag, tag); });
    return itemIt == sectionIt->items.end() ? nullptr : &*itemIt;
}

int SettingsFile::getInt(std::string_view section, std::string_view tag, int& value) const {
    const SettingsItem* item = findItem(section, tag);
    return item == nullptr ? 0 : ParseIniInt(item->value, value);
}

int SettingsFile::getStringIntoBuffer(std::string_view section, std::string_view tag,
                                      std::string& buffer, std::size_t bufferSize) const {
    buffer.clear();
    if (bufferSize == 0) {
        return IniError::BadBufferSize;
    }
    const SettingsItem* item = findItem(section, tag);
    if (item == nullptr) {
        return 0;
    }
    // Unescaping comes before the cut, so bufferSize counts real bytes and no escape is split.
    // With bufferSize 4 the stored text ab\tcd gives a, b and a tab.
    buffer = UnescapeValue(item->value);
    // One place of the caller's buffer is kept for the terminating zero.
    if (buffer.size() > bufferSize - 1) {
        buffer.resize(bufferSize - 1);
    }
    return 1;
}

// Leaves no raw line end in the result, so a value cannot break its line in the file. Writing may
// cut a long value inside an escape; the reader joins the pieces before UnescapeValue sees them.
std::string EscapeValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 128 up are negative and would count as control bytes
        // below 32.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 32 || byte == 127) {
                out += "\\x";
                // Both digits are always written, so a following hexadecimal letter is not
                // absorbed: byte 1 and the letter a become \x01a, and UnescapeValue stops after
                // 01.
                out += kHex[byte >> 4];
                out += kHex[byte & 0x0F];
            } else {
                out += c; // bytes 128..255 pass unchanged
            }
        }
    }
    return out;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = detail::AsciiLower(c);
    return (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10 : -1;
}

} // namespace

// Undoes EscapeValue and also accepts capital or single hexadecimal digits. After each escape i
// rests on its last character, and the loop's increment moves on.
std::string UnescapeValue(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '\\') {
            out += stored[i];
            continue;
        }
        if (++i == stored.size()) {
            break; // a lone backslash at the end yields nothing
        }
        const char next = stored[i];
        if (next == 't') {
            out += '\t';
        } else if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else if (next == 'x') {
            // Up to two hexadecimal digits; without any, the x itself.
            int code = 0;
            int digits = 0;
            // Looking ahead at i + 1 leaves the first non-digit for the next round: \x4g gives
            // byte 4 and then g.
            while (digits < 2 && i + 1 < stored.size() && HexDigit(stored[i + 1]) >= 0) {
                code = code * 16 + HexDigit(stored[++i]);
                ++digits;
            }
            if (digits == 0) {
                out += 'x';
            } else if (code == 0) {
                break; // a zero byte ends the text, as in the caller's C buffer
            } else {
                out += static_cast<char>(code);
            }
        } else {
            // Covers \" and \\, and reduces an unknown escape to its bare character, so \q gives
            // q.
            out += next;
        }
    }
    return out;
}

namespace {

// The string item's bytes up to bufferSize - 1 and a zero byte; false when missing.
bool GetBytes(const SettingsFile& file, std::string_view section, std::string_view tag,
              std::size_t bufferSize, std::string& bytes) {
    if (Ini_GetStringIntoBuffer(file, section, tag, bytes, bufferSize) < 1) {
        return false;
    }
    bytes.resize(std::string_view(bytes.c_str()).size()); // ends at a zero byte
    return true;
}

// Borrows the bytes without copying. In the Put functions below, the temporary array lives until
// the whole call ends, when the item already has its copy.
std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

bool GetText(const SettingsFile& file, std::string_view section, std::string_view tag,
             qsizetype maxChars, QString& text) {
    std::string bytes;
    // One byte per character plus the place kept for the zero: maxChars 20 asks for 21 and gets at
    // most 20 bytes.
    if (!GetBytes(file, section, tag, static_cast<std::size_t>(maxChars) + 1, bytes)) {
        return false;
    }
    text = FromWindows1252(bytes);
    return true;
}

void PutText(SettingsFile& file, std::string_view section, std::string_view tag, QStringView text) {
    Ini_PutString(file, section, tag, View(ToWindows1252(text)));
}

bool GetPath(const SettingsFile& file, std::string_view section, std::string_view tag,
             qsizetype maxChars, QString& path) {
    std::string bytes;
    if (!GetBytes(file, section, tag, static_cast<std::size_t>(maxChars) * 4 + 1, bytes)) {
        return false;
    }
    path = QFile::decodeName(QByteArray::fromStdString(bytes));
    if (path.size() > maxChars) {
        qsizetype cut = maxChars;
        // A high surrogate as the last kept unit would lose its partner: with maxChars 10 and a
        // pair at positions 9 and 10, the cut moves to 9.
        if (path.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        path.truncate(cut);
    }
    return true;
}

void PutPath(SettingsFile& file, std::string_view section, std::string_view tag,
             const QString& path) {
    Ini_PutString(file, section, tag, View(QFile::encodeName(path)));
}

int ParseIniInt(std::string_view text, int& value) {
    text = Trimmed(text);
    if (text.empty()) {
        return 0;
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return IniError::InvalidInteger;
    }
    // The magnitude of the int minimum, one above the maximum: -2147483648 is accepted while
    // 2147483648 is refused.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return IniError::InvalidInteger;
        }
        // The cap lies one above kLimit, so a capped number is out of range with either sign, and
        // the 64-bit product cannot overflow however many digits follow.
        magnitude = std::min(magnitude * 10 + (c - '0'), kLimit + 1); // saturate
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return IniError::InvalidInteger;
    }
    value = static_cast<int>(result);
    return 1;
}

} // namespace config

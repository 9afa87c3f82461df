// Read form of the settings file: bytes split into lines at CR, LF or NUL,
// headers and items recognised line by line, then the numbered pieces of long
// values joined back into single items.
#include "config/settings_file.h"

#include "config/settings_file_text.h"

#include <QFile>

#include <optional>

namespace config {

namespace {

using detail::IsBlank;
using detail::Trimmed;

// Calls onLine for every line. CR LF and LF CR are one line end; any other
// CR, LF or NUL ends a line by itself. A last line without an end counts.
template <typename OnLine> void ForEachLine(std::string_view bytes, OnLine onLine) {
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n' && c != '\0') {
            ++i;
            continue;
        }
        onLine(bytes.substr(start, i - start));
        const bool pair = c != '\0' && i + 1 < bytes.size() &&
                          (bytes[i + 1] == '\r' || bytes[i + 1] == '\n') && bytes[i + 1] != c;
        i += pair ? 2 : 1;
        start = i;
    }
    if (start < bytes.size()) {
        onLine(bytes.substr(start));
    }
}

// Name of a header line "[name]" (starting at '['), if the line is one.
std::optional<std::string_view> HeaderName(std::string_view line) {
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos || close == 0) {
        return std::nullopt;
    }
    if (!Trimmed(line.substr(close + 1)).empty()) {
        return std::nullopt;
    }
    const std::string_view name = Trimmed(line.substr(1, close - 1));
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

std::optional<SettingsItem> ParseItem(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view tag = Trimmed(line.substr(0, equals));
    std::string_view value = Trimmed(line.substr(equals + 1));
    if (tag.empty() || value.empty()) {
        return std::nullopt;
    }
    bool quoted = false;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
        quoted = true;
    }
    return SettingsItem{std::string(tag), std::string(value), quoted};
}

// A piece has a tag ending in " Line" and one or more digits. Returns its
// number (saturated) and the tag without the suffix.
struct Piece {
    std::size_t number;
    std::string_view baseTag;
};

std::optional<Piece> AsPiece(std::string_view tag) {
    constexpr std::string_view kSuffix = " Line";
    const std::size_t at = tag.rfind(kSuffix);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digits = tag.substr(at + kSuffix.size());
    if (digits.empty()) {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number > 100000 ? number : number * 10 + static_cast<std::size_t>(c - '0');
    }
    return Piece{number, tag.substr(0, at)};
}

// Runs start at piece 1 and take the directly following pieces up to the
// next non-piece or piece 1; each run becomes one item at its first place.
void JoinPieces(std::vector<SettingsItem>& items) {
    std::vector<SettingsItem> joined;
    joined.reserve(items.size());
    std::size_t i = 0;
    while (i < items.size()) {
        const std::optional<Piece> first = AsPiece(items[i].tag);
        if (!first || first->number != 1) {
            joined.push_back(std::move(items[i]));
            ++i;
            continue;
        }
        // A tag is kept without surrounding blanks: "R  Line0001" joins as "R".
        SettingsItem item{std::string(Trimmed(first->baseTag)), std::move(items[i].value),
                          items[i].quoted};
        for (++i; i < items.size(); ++i) {
            const std::optional<Piece> next = AsPiece(items[i].tag);
            if (!next || next->number == 1) {
                break;
            }
            item.value += items[i].value;
        }
        joined.push_back(std::move(item));
    }
    items = std::move(joined);
}

} // namespace

bool IsPieceTag(std::string_view tag) {
    return AsPiece(tag).has_value();
}

SettingsFile SettingsFile::fromBytes(std::string_view bytes) {
    SettingsFile result;
    auto& sections = result.sections_;
    bool inSection = false; // items before the first header are dropped
    ForEachLine(bytes, [&](std::string_view line) {
        line = line.substr(0, kMaxLineLength);
        while (!line.empty() && IsBlank(line.front())) {
            line.remove_prefix(1);
        }
        if (line.empty() || line.front() == ';') {
            return;
        }
        if (line.front() == '[') {
            if (const auto name = HeaderName(line)) {
                sections.push_back(SettingsSection{std::string(*name), {}});
                inSection = true;
            }
            return;
        }
        if (!inSection) {
            return;
        }
        if (auto item = ParseItem(line)) {
            sections.back().items.push_back(std::move(*item));
        }
    });
    for (SettingsSection& section : sections) {
        JoinPieces(section.items);
    }
    return result;
}

int SettingsFile::readFromFile(const QString& path) {
    sections_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return IniError::CannotOpen;
    }
    const QByteArray bytes = file.readAll();
    *this = fromBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return 0;
}

} // namespace config

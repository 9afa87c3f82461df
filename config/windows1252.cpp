/*
 * Converts between QString and Windows-1252 bytes, and finds and describes the first character
 * that has no byte. Both directions use the same table for 0x80 to 0x9F, so a change to it keeps
 * them inverse to each other. The check and the conversion share ByteOf, so a text that passes the
 * check is written without substitutes.
 */
#include "config/windows1252.h"

#include <array>
#include <cstdint>

namespace config {

namespace {

// Code points of bytes 0x80 to 0x9F; the undefined five stand for themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80 to 0x9F the byte is the code point: 0xE9 gives U+00E9, while 0x80 gives U+20AC from
// the table.
constexpr char16_t CharOf(std::uint8_t byte) {
    return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : char16_t{byte};
}

// The byte of a UTF-16 unit, or -1 when one byte cannot hold it (surrogates
// included).
int ByteOf(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    // The position in the table is the distance from 0x80: U+20AC at 0 gives 0x80, U+0178 at 31
    // gives 0x9F.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unit)
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

QString FromWindows1252(QByteArrayView bytes) {
    // May stay uninitialized because each byte yields exactly one UTF-16 unit, so the loop fills
    // the whole string.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(CharOf(static_cast<std::uint8_t>(byte)));
    return text;
}

QByteArray ToWindows1252(QStringView text, bool* ok) {
    QByteArray bytes;
    bytes.reserve(text.size());
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int byte = ByteOf(c.unicode());
        if (byte >= 0) {
            bytes.append(static_cast<char>(byte));
            continue;
        }
        all = false;
        bytes.append('?'); // one "?" for a whole surrogate pair
        // Steps over the low half of a pair; a lone surrogate is one unit and gets its own "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    if (ok)
        *ok = all;
    return bytes;
}

qsizetype FirstUnstorable(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (ByteOf(text[i].unicode()) < 0)
            return i;
    return -1;
}

QString UnstorableCharacterText(QStringView text) {
    const qsizetype at = FirstUnstorable(text);
    if (at < 0)
        return {};
    const bool pair =
        text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    const char32_t code =
        pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : char32_t{text[at].unicode()};
    // Pads to at least four digits: 0x3B1 becomes 03B1, while 0x1F600 keeps its five.
    const QString number =
        QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("The character \"%1\" (U+%2) cannot be stored in the program's "
                          "files! \nOnly characters of the Windows-1252 code page can be used.")
        .arg(text.mid(at, pair ? 2 : 1).toString(), number);
}

} // namespace config

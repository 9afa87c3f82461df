// Free texts as they lie in a file (one byte per character) and as the
// program loads them: the table that the tests of every file kind run through.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace testsupport {

struct StoredText {
    const char* name;
    QByteArray bytes; // the value in the file, without quotation marks
    QString text;     // what the program loads
};

inline std::vector<StoredText> StoredTexts() {
    return {
        {"plain ASCII", "Gruen 7", QStringLiteral("Gruen 7")},
        {"Windows-1252 letter", "Gr\xFCn", QStringLiteral(u"Gr\u00FCn")},
        {"byte 0x80", "\x80 12", QStringLiteral(u"\u20AC 12")},
        {"undefined byte 0x81", "a\x81z", QStringLiteral(u"a\u0081z")},
        // Written as UTF-8 by an earlier build: read byte by byte, kept as it is.
        {"UTF-8 of an earlier build", "Gr\xC3\xBCn", QStringLiteral(u"Gr\u00C3\u00BCn")},
    };
}

} // namespace testsupport

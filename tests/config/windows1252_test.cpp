// The one-byte code page of the free texts: every byte reads back as itself,
// the code page's signs, and what one byte cannot hold.
#include "config/windows1252.h"

#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

using config::FromWindows1252;
using config::ToWindows1252;

TEST(Windows1252, EveryByteReadsAsItsOwnCharacterAndWritesBack) {
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QString text = FromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(QSet<QChar>(text.begin(), text.end()).size(), 256); // no two bytes alike
    bool ok = false;
    EXPECT_EQ(ToWindows1252(text, &ok), all);
    EXPECT_TRUE(ok);
    EXPECT_EQ(config::FirstUnstorable(text), -1);
}

TEST(Windows1252, CodePageSignsBothWays) {
    struct Case {
        unsigned char byte;
        char16_t unit;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x82, 0x201A}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x93, 0x201C}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xC4, 0x00C4}, {0xDF, 0x00DF}, {0xFC, 0x00FC}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        const QByteArray byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(FromWindows1252(byte), QString(QChar(c.unit)));
        EXPECT_EQ(ToWindows1252(QString(QChar(c.unit))), byte);
    }
}

// Where Qt brings a Windows-1252 decoder of its own (built with ICU), both
// read every byte alike; the program does not rely on it being there.
TEST(Windows1252, SameAsQtsOwnDecoderWhereThereIsOne) {
    QStringDecoder qtDecoder("windows-1252");
    if (!qtDecoder.isValid())
        GTEST_SKIP() << "this Qt has no Windows-1252 decoder";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        EXPECT_EQ(FromWindows1252(QByteArrayView(&c, 1)),
                  QString(qtDecoder.decode(QByteArrayView(&c, 1))))
            << byte;
    }
}

TEST(Windows1252, CharactersOneByteCannotHold) {
    struct Case {
        QString text;
        QByteArray written; // each such character as one "?"
        qsizetype first;
        const char* named; // the character and its code in the message
    };
    const Case cases[] = {
        {QStringLiteral(u"\u03A9"), "?", 0, "\"\u03A9\" (U+03A9)"},
        {QStringLiteral(u"a\u4E2Db\u03A9"), "a?b?", 1, "\"\u4E2D\" (U+4E2D)"},
        {QStringLiteral(u"x\U0001F600y"), "x?y", 1, "\"\U0001F600\" (U+1F600)"},
        {QStringLiteral(u"\u20AC\u0080"), "\x80?", 1, "\"\u0080\" (U+0080)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        bool ok = true;
        EXPECT_EQ(ToWindows1252(c.text, &ok), c.written);
        EXPECT_FALSE(ok);
        EXPECT_EQ(config::FirstUnstorable(c.text), c.first);
        const QString message = config::UnstorableCharacterText(c.text);
        EXPECT_TRUE(message.startsWith(QStringLiteral("The character ") +
                                       QString::fromUtf8(c.named) +
                                       QStringLiteral(" cannot be stored")))
            << message.toStdString();
    }
    EXPECT_TRUE(config::UnstorableCharacterText(QStringLiteral(u"Gr\u00FCn \u20AC")).isEmpty());
}

} // namespace

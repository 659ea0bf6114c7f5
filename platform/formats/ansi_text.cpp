/*
 * Converts between QString and single-byte Windows-1252 text. Decoding tries plain ASCII, then
 * strict UTF-8, then a byte-by-byte Windows-1252 mapping. Encoding maps each UTF-16 unit to one
 * byte, and isAnsiExact runs both directions to check a round trip.
 */
#include "platform/formats/ansi_text.h"

#include <QStringDecoder>

namespace {

// Windows-1252 characters 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr char16_t kHighBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

int encodeChar(char16_t c)
{
    // Code points below 0x80 and from 0xA0 to 0xFF equal their byte; others are searched for in
    // the 0x80..0x9F table, and -1 means the code page lacks them.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kHighBlock[i] != 0 && kHighBlock[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QString decodeAnsi(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // A byte in 0x80..0x9F whose table entry is 0 keeps its own value as a code point, so this
        // fallback never fails.
        if (b >= 0x80 && b < 0xA0)
            text.append(QChar(kHighBlock[b - 0x80] ? kHighBlock[b - 0x80] : char16_t(b)));
        else
            text.append(QChar(b));
    }
    return text;
}

QByteArray encodeAnsi(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const int b = encodeChar(c.unicode());
        bytes.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

bool isAnsiExact(const QString& text)
{
    for (QChar c : text) {
        if (encodeChar(c.unicode()) < 0)
            return false;
    }
    // Non-ASCII text that happens to be valid UTF-8 once encoded would read
    // back differently.
    const QByteArray bytes = encodeAnsi(text);
    return decodeAnsi(bytes) == text;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Bounds-checked little-endian access to file bytes. Every read answers
// nullopt rather than look past the end of `bytes`.
namespace le {

inline std::optional<quint32> readUInt(QByteArrayView bytes, qsizetype offset, int width)
{
    if (offset < 0 || offset > bytes.size() - width)
        return std::nullopt;
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

inline std::optional<quint16> u16(QByteArrayView bytes, qsizetype offset)
{
    const auto v = readUInt(bytes, offset, 2);
    return v ? std::optional<quint16>(static_cast<quint16>(*v)) : std::nullopt;
}

inline std::optional<quint32> u32(QByteArrayView bytes, qsizetype offset)
{
    return readUInt(bytes, offset, 4);
}

// A NUL-terminated 8-bit string starting at `offset`; nullopt without a NUL
// before the end.
inline std::optional<QByteArrayView> cString(QByteArrayView bytes, qsizetype offset)
{
    if (offset < 0 || offset >= bytes.size())
        return std::nullopt;
    const qsizetype end = bytes.indexOf('\0', offset);
    if (end < 0)
        return std::nullopt;
    return bytes.sliced(offset, end - offset);
}

// A NUL-terminated UTF-16LE string starting at `offset`; nullopt without a
// whole NUL unit before the end (an odd trailing byte is not one).
inline std::optional<QString> utf16String(QByteArrayView bytes, qsizetype offset)
{
    if (offset < 0)
        return std::nullopt;
    QString text;
    for (qsizetype at = offset; at + 1 < bytes.size(); at += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[at])
                                                    | (static_cast<unsigned char>(bytes[at + 1]) << 8));
        if (unit == 0)
            return text;
        text.append(QChar(unit));
    }
    return std::nullopt;
}

// `count` UTF-16LE units at `offset`, no terminator.
inline std::optional<QString> utf16Units(QByteArrayView bytes, qsizetype offset, qsizetype count)
{
    if (offset < 0 || count < 0 || count > (bytes.size() - offset) / 2)
        return std::nullopt;
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = offset + 2 * i;
        text[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[at])
                                              | (static_cast<unsigned char>(bytes[at + 1]) << 8)));
    }
    return text;
}

inline void putU16(QByteArray& out, quint32 value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

inline void putU32(QByteArray& out, quint32 value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

inline void setU16(QByteArray& out, qsizetype offset, quint32 value)
{
    out[offset] = static_cast<char>(value & 0xFF);
    out[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline void setU32(QByteArray& out, qsizetype offset, quint32 value)
{
    setU16(out, offset, value & 0xFFFF);
    setU16(out, offset + 2, value >> 16);
}

inline void putUtf16(QByteArray& out, const QString& text, bool terminate)
{
    for (QChar c : text)
        putU16(out, c.unicode());
    if (terminate)
        putU16(out, 0);
}

} // namespace le

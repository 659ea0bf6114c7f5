/*
 * Round-trips a sample ShellLinkData with non-ASCII paths through encodeShellLink and
 * parseShellLink, then damages the encoded bytes and expects a refusal. The damage is every
 * truncation, fields overwritten at offsets found by walking the header, ID-list and LinkInfo
 * sizes, and random byte changes. Further tests check the encoder's length limits, exact read-back
 * of LinkInfo paths including doubled backslashes, and strings ending at their first NUL in
 * Unicode and ANSI form. The rest cover the item types idListFromPath produces, what
 * pathFromIdList reads back, and decodeAnsi and encodeAnsi on Windows-1252 and UTF-8 bytes.
 */
#include "platform/formats/ansi_text.h"
#include "platform/formats/item_id_list.h"
#include "platform/formats/le_bytes.h"
#include "platform/formats/shell_link_codec.h"

#include <QRandomGenerator>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Every field gets a value that is not its default, so a field lost or swapped in the round trip
// shows; the ID list comes from the same path and is dereferenced unchecked, as this path must
// convert.
ShellLinkData sampleData()
{
    ShellLinkData link;
    link.linkInfoPath = QString::fromUtf8("C:\\Program Files\\Mirvane Дима\\mirvane.exe");
    link.idList = *idListFromPath(link.linkInfoPath);
    link.description = QStringLiteral("Lanceur");
    link.workingDir = QString::fromUtf8("C:\\Program Files\\Mirvane Дима\\");
    link.arguments = QStringLiteral("--tray");
    link.iconLocation = QStringLiteral("C:\\icons\\m.ico");
    link.iconIndex = -3;
    link.showCommand = 7;
    link.hotKey = 0x0641;
    link.environmentTarget = QStringLiteral("%ProgramFiles%\\Mirvane\\mirvane.exe");
    link.iconEnvironmentTarget = QStringLiteral("%SystemRoot%\\m.ico");
    return link;
}

QByteArray sample()
{
    return *encodeShellLink(sampleData());
}

// The 16-bit little-endian value at 0x4C is the ID-list size, not counting its own two bytes, so
// LinkInfo starts at 0x4C + 2 + size; a size of 0x100 puts it at 0x14E.
qsizetype linkInfoAt(const QByteArray& bytes)
{
    return 0x4C + 2 + *le::u16(bytes, 0x4C);
}

// LinkInfo starts with its own 32-bit size, so the string data follows at its start plus that
// size.
qsizetype stringDataAt(const QByteArray& bytes)
{
    const qsizetype info = linkInfoAt(bytes);
    return info + *le::u32(bytes, info);
}

TEST(ShellLinkCodec, SampleReadsBackWhole)
{
    const auto link = parseShellLink(sample());
    ASSERT_TRUE(link);
    const ShellLinkData expected = sampleData();
    EXPECT_EQ(link->idList, expected.idList);
    EXPECT_EQ(link->linkInfoPath, expected.linkInfoPath);
    EXPECT_EQ(link->description, expected.description);
    EXPECT_EQ(link->workingDir, expected.workingDir);
    EXPECT_EQ(link->arguments, expected.arguments);
    EXPECT_EQ(link->iconLocation, expected.iconLocation);
    EXPECT_EQ(link->iconIndex, expected.iconIndex);
    EXPECT_EQ(link->showCommand, expected.showCommand);
    EXPECT_EQ(link->hotKey, expected.hotKey);
    EXPECT_EQ(link->environmentTarget, expected.environmentTarget);
    EXPECT_EQ(link->iconEnvironmentTarget, expected.iconEnvironmentTarget);
}

// Every prefix shorter than the whole file, from the empty one up, must be refused.
TEST(ShellLinkCodec, EveryTruncationIsRefused)
{
    const QByteArray bytes = sample();
    for (qsizetype size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(parseShellLink(bytes.first(size))) << size;
}

struct Damage
{
    const char* name;
    std::function<void(QByteArray&)> apply;
};

// Each damage is applied to a fresh copy of the sample, so a refusal is due to that one change
// alone.
TEST(ShellLinkCodec, DamagedFilesAreRefused)
{
    const Damage damages[] = {
        {"header size of another format", [](QByteArray& b) { le::setU32(b, 0, 2); }},
        {"wrong class id", [](QByteArray& b) { b[4] = 0x02; }},
        {"item of size 1", [](QByteArray& b) { le::setU16(b, 0x4E, 1); }},
        {"item of size 2", [](QByteArray& b) { le::setU16(b, 0x4E, 2); }},
        {"item past its list", [](QByteArray& b) { le::setU16(b, 0x4E, 0xFFF0); }},
        {"huge IDListSize", [](QByteArray& b) { le::setU16(b, 0x4C, 0xFFFF); }},
        {"ID list without terminator",
         [](QByteArray& b) { le::setU16(b, 0x4C, *le::u16(b, 0x4C) - 2); }},
        {"LinkInfoSize past the file", [](QByteArray& b) { le::setU32(b, linkInfoAt(b), 0x7FFFFFFF); }},
        {"LinkInfoSize under its header", [](QByteArray& b) { le::setU32(b, linkInfoAt(b), 8); }},
        {"LinkInfo header of no known size", [](QByteArray& b) { le::setU32(b, linkInfoAt(b) + 4, 0x20); }},
        {"local path past LinkInfo", [](QByteArray& b) { le::setU32(b, linkInfoAt(b) + 16, 0xFFFFFF); }},
        {"odd-length Unicode path",
         [](QByteArray& b) {
             // The field at LinkInfo + 0x1C is set to point one byte before LinkInfo's end, which
             // cannot hold a whole UTF-16 unit.
             const qsizetype info = linkInfoAt(b);
             le::setU32(b, info + 0x1C, *le::u32(b, info) - 1);
         }},
        {"string count past the file", [](QByteArray& b) { le::setU16(b, stringDataAt(b), 0xFFFF); }},
        {"missing terminal block", [](QByteArray& b) { b.chop(4); }},
        {"data block past the file", [](QByteArray& b) { le::setU32(b, b.size() - 4, 0x10); }},
        {"data block under its header",
         [](QByteArray& b) {
             // The block now declares 5 bytes and 5 zero bytes are added, so it lies inside the
             // file and only its small size can cause the refusal.
             le::setU32(b, b.size() - 4, 5);
             b.append(QByteArray(5, '\0'));
         }},
    };
    for (const Damage& damage : damages) {
        QByteArray bytes = sample();
        damage.apply(bytes);
        EXPECT_FALSE(parseShellLink(bytes)) << damage.name;
    }
}

TEST(ShellLinkCodec, OddLengthUnicodeStringAtTheEndIsRefused)
{
    // Only the header is kept; a count of 3 UTF-16 units needs 6 bytes, but 5 follow, so the file
    // ends mid-character.
    QByteArray bytes = sample().first(0x4C);
    le::setU32(bytes, 0x14, 0x84); // a description, in Unicode
    le::putU16(bytes, 3);
    bytes.append("a\0b\0c", 5);
    EXPECT_FALSE(parseShellLink(bytes));
}

TEST(ShellLinkCodec, RandomDamageNeverCrashes)
{
    // A fixed seed makes any failing round repeat; each round replaces 1 to 8 bytes, parsing may
    // succeed or fail, but any ID list it returns must be well formed.
    QRandomGenerator random(20261212);
    const QByteArray original = sample();
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = original;
        const int flips = 1 + random.bounded(8);
        for (int i = 0; i < flips; ++i)
            bytes[random.bounded(int(bytes.size()))] = static_cast<char>(random.bounded(256));
        if (const auto link = parseShellLink(bytes); link && !link->idList.isEmpty())
            EXPECT_TRUE(isWellFormedIdList(link->idList));
    }
}

TEST(ShellLinkCodec, ValuesPastTheirFieldAreRefused)
{
    // 0x10000 characters is one more than a 16-bit count can hold.
    ShellLinkData link = sampleData();
    link.arguments = QString(0x10000, QLatin1Char('a'));
    EXPECT_FALSE(encodeShellLink(link));
    link = sampleData();
    // 260 characters are refused and 259 come back intact, which places the limit between them.
    link.environmentTarget = QString(260, QLatin1Char('e'));
    EXPECT_FALSE(encodeShellLink(link));
    link.environmentTarget = QString(259, QLatin1Char('e'));
    EXPECT_EQ(parseShellLink(*encodeShellLink(link))->environmentTarget, link.environmentTarget);
    // An item declaring 5 bytes in a 3-byte list is malformed, and the encoder refuses it.
    link.idList = QByteArray("\x05\x00\x31", 3);
    EXPECT_FALSE(encodeShellLink(link));
}

TEST(ShellLinkCodec, LinkInfoNamesEveryAbsoluteTargetExactly)
{
    const QString targets[] = {
        QStringLiteral("/"),
        QStringLiteral("/usr/bin/gedit"),
        QString::fromUtf8("/home/zoë/Документы/説明 🍰.txt"),
        QStringLiteral("C:\\"),
        QStringLiteral("C:\\Jeux\\"),
        QString::fromUtf8("D:\\ööö\\été.txt"),
        QString::fromUtf8("C:\\Users\\Дима\\x.bat"),
        QStringLiteral("\\\\serveur"),
        QStringLiteral("\\\\serveur\\partage"),
        QStringLiteral("\\\\serveur\\partage\\"),
        QStringLiteral("\\\\serveur\\partage\\d\\f.txt"),
        QString::fromUtf8("\\\\сервер\\доля\\файл.txt"),
        // Doubled backslashes: each one is kept.
        QStringLiteral("\\\\serveur\\\\partage\\f.txt"),
        QStringLiteral("\\\\serveur\\partage\\\\f.txt"),
        QStringLiteral("\\\\serveur\\partage\\d\\\\f.txt"),
        QStringLiteral("\\\\\\\\partage\\f"),
        QStringLiteral("\\\\serveur\\partage\\\\"),
    };
    // Only linkInfoPath is set, so the path alone decides what LinkInfo holds.
    for (const QString& target : targets) {
        ShellLinkData link;
        link.linkInfoPath = target;
        const auto bytes = encodeShellLink(link);
        ASSERT_TRUE(bytes);
        const auto read = parseShellLink(*bytes);
        ASSERT_TRUE(read) << target.toStdString();
        EXPECT_EQ(read->linkInfoPath, target);
    }
}

// Windows counts the terminating NUL in a string's length when it writes
// one, and stores an empty string as a lone NUL.
TEST(ShellLinkCodec, StringsEndAtTheirFirstNul)
{
    // On read-back a string stops at its first NUL, so text after it is dropped and a lone NUL
    // gives an empty string.
    const QChar nul(0);
    ShellLinkData link;
    link.linkInfoPath = QStringLiteral("C:\\tmp\\a.txt");
    link.workingDir = QStringLiteral("C:\\tmp") + nul;
    link.description = nul;
    link.arguments = QStringLiteral("-x") + nul + QStringLiteral("reste");
    link.iconLocation = nul;
    const auto unicode = parseShellLink(*encodeShellLink(link));
    ASSERT_TRUE(unicode);
    EXPECT_EQ(unicode->workingDir, QStringLiteral("C:\\tmp"));
    EXPECT_EQ(unicode->description, QString());
    EXPECT_EQ(unicode->arguments, QStringLiteral("-x"));
    EXPECT_EQ(unicode->iconLocation, QString());

    // The same in ANSI strings, as older writers store them.
    QByteArray ansi = *encodeShellLink(ShellLinkData{});
    ansi.chop(4); // the terminal block
    le::setU32(ansi, 0x14, 0x4 | 0x10); // HasName | HasWorkingDir, not Unicode
    le::putU16(ansi, 1);
    ansi.append('\0');
    le::putU16(ansi, 7);
    ansi.append("C:\\tmp\0", 7);
    le::putU32(ansi, 0);
    const auto read = parseShellLink(ansi);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->description, QString());
    EXPECT_EQ(read->workingDir, QStringLiteral("C:\\tmp"));
}

struct PathCase
{
    QString path;
    QList<quint8> itemTypes;
    QString readBack;
};

// Byte 2 of each item, after its 2-byte size, is its type. Drive paths start with 0x1F and 0x2F,
// UNC paths with 0x1F and 0xC3, POSIX paths get one item per segment, and the last item of a file
// is 0x32. On read-back the drive letter is upper-case, a trailing separator is dropped and "/"
// gives an empty list.
TEST(ItemIdList, MadeFromPathsAndReadBack)
{
    const PathCase cases[] = {
        {QStringLiteral("C:\\Windows\\notepad.exe"), {0x1F, 0x2F, 0x31, 0x32}, QStringLiteral("C:\\Windows\\notepad.exe")},
        {QStringLiteral("C:\\"), {0x1F, 0x2F}, QStringLiteral("C:\\")},
        {QStringLiteral("d:\\Jeux\\"), {0x1F, 0x2F, 0x31}, QStringLiteral("D:\\Jeux")},
        {QStringLiteral("\\\\srv\\share\\a.txt"), {0x1F, 0xC3, 0x32}, QStringLiteral("\\\\srv\\share\\a.txt")},
        {QStringLiteral("/usr/bin/gedit"), {0x31, 0x31, 0x32}, QStringLiteral("/usr/bin/gedit")},
        {QString::fromUtf8("/home/zoë/Документы/"), {0x31, 0x31, 0x31}, QString::fromUtf8("/home/zoë/Документы")},
        {QString::fromUtf8("/tmp/a\\b:c 🍰"), {0x31, 0x32}, QString::fromUtf8("/tmp/a\\b:c 🍰")},
        {QStringLiteral("/"), {}, QString()},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto list = idListFromPath(c.path);
        ASSERT_TRUE(list);
        ASSERT_TRUE(isWellFormedIdList(*list));
        QList<quint8> types;
        for (QByteArrayView item : idListItems(*list))
            types.append(static_cast<quint8>(item[2]));
        EXPECT_EQ(types, c.itemTypes);
        EXPECT_EQ(pathFromIdList(*list), c.readBack);
    }
}

TEST(ItemIdList, ListTooLargeForItsSizeFieldIsRefused)
{
    // Each "/dossier" segment becomes an item, so 40000 characters of them make a list longer than
    // its 16-bit size can state; a single very long name is refused the same way.
    QString deep;
    while (deep.size() < 40000)
        deep += QStringLiteral("/dossier");
    EXPECT_FALSE(idListFromPath(deep));
    EXPECT_FALSE(idListFromPath(QString()));
    EXPECT_FALSE(idListFromPath(QLatin1Char('/') + QString(40000, QLatin1Char('n'))));
}

TEST(ItemIdList, MalformedListsNameNoPath)
{
    // A lone zero byte, "0100", an item claiming one byte, less than its own size field, and a
    // list with bytes after its terminator are among the cases; each must be called malformed and
    // name no path.
    const QByteArray lists[] = {
        QByteArray(), QByteArray(1, '\0'), QByteArray::fromHex("0100"), QByteArray::fromHex("0500310000"),
        QByteArray::fromHex("030031"), QByteArray::fromHex("0000ff"),
    };
    for (const QByteArray& list : lists) {
        EXPECT_FALSE(isWellFormedIdList(list)) << list.toHex().toStdString();
        EXPECT_TRUE(pathFromIdList(list).isEmpty());
    }
}

TEST(AnsiText, DecodesWindows1252OrUtf8)
{
    // Bytes that form valid UTF-8 are read as UTF-8, the rest as Windows-1252, where 0x81 and 0x8D
    // map to the same code points; a character with no 1252 byte encodes as '?', one per
    // character, and isAnsiExact reports whether that happens.
    const std::pair<QByteArray, QString> cases[] = {
        {"C:\\plain", QStringLiteral("C:\\plain")},
        {"Qualit\xc9", QString::fromUtf8("QualitÉ")},
        {"\x80 \x9c", QString::fromUtf8("€ œ")},
        {"\xc3\xb6\xc3\xb6", QString::fromUtf8("öö")},
        {"\xc4\xe8\xec\xe0", QString::fromUtf8("Äèìà")}, // code page 1251 bytes, which the file does not name
        {"\x81\x8d", QString(QChar(0x81)) + QChar(0x8D)},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(decodeAnsi(bytes), text) << bytes.toHex().toStdString();
    EXPECT_EQ(encodeAnsi(QString::fromUtf8("été € Дима")), QByteArray("\xe9t\xe9 \x80 ????"));
    EXPECT_TRUE(isAnsiExact(QString::fromUtf8("Méthodologie")));
    EXPECT_FALSE(isAnsiExact(QString::fromUtf8("Дима")));
}

} // namespace

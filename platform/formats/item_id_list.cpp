/*
 * Builds and reads the shell item ID lists that shortcuts store, without touching the disk.
 * idListFromPath picks a layout from the path's form: a My Computer root and volume item for a
 * drive path, a network root and share item for a UNC path, otherwise bare entries. It then turns
 * each component into a file entry through fileEntryItem and closes the list with finish.
 * pathFromIdList runs the other way: isWellFormedIdList and idListItems split the bytes, the first
 * item chooses the layout, and joinEntries reads each entry's name through fileEntryName.
 */
#include "platform/formats/item_id_list.h"

#include "platform/formats/ansi_text.h"
#include "platform/formats/le_bytes.h"

#include <QRegularExpression>

namespace {

constexpr quint8 kRootItem = 0x1F;
constexpr quint8 kDirectoryItem = 0x31;
constexpr quint8 kFileItem = 0x32;
constexpr quint8 kShareItem = 0xC3;
constexpr quint32 kFileEntryExtension = 0xBEEF0004;
constexpr qsizetype kMaxSize = 0xFFFF;

// {20D04FE0-3AEA-1069-A2D8-08002B30309D} and {208D2C60-3AEA-1069-A2D7-08002B30309D}
// in their stored byte order.
const QByteArray kMyComputer = QByteArray::fromHex("e04fd020ea3a6910a2d808002b30309d");
const QByteArray kNetwork = QByteArray::fromHex("602c8d20ea3a6910a2d708002b30309d");

QByteArray withSize(QByteArray body)
{
    QByteArray item;
    // The size field counts itself, so a 5-byte body gives a size of 7.
    le::putU16(item, body.size() + 2);
    return item + body;
}

QByteArray rootItem(quint8 sortIndex, const QByteArray& clsid)
{
    QByteArray body;
    body.append(static_cast<char>(kRootItem));
    body.append(static_cast<char>(sortIndex));
    // Type, sort index and the 16-byte CLSID make 20 bytes with the size field, which is what
    // pathFromIdList requires before slicing the CLSID at offset 4.
    return withSize(body + clsid);
}

QByteArray volumeItem(QChar drive)
{
    QByteArray body;
    body.append('\x2F');
    // pathFromIdList reads the drive back as the NUL-terminated text at offset 3, just after the
    // type byte.
    body.append(drive.toUpper().toLatin1());
    body.append(":\\");
    body.append(QByteArray(19, '\0'));
    return withSize(body);
}

QByteArray shareItem(const QString& unc)
{
    QByteArray body;
    body.append(static_cast<char>(kShareItem));
    body.append('\0');
    body.append('\x01');
    // The UNC text starts at item offset 5, where the network branch of pathFromIdList reads it.
    body.append(encodeAnsi(unc));
    body.append('\0');
    body.append('\0'); // no description
    return withSize(body);
}

bool isShortName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_~!#$%&'()@^`{}-]{1,8}(\\.[A-Za-z0-9_~!#$%&'()@^`{}-]{1,3})?$"));
    return pattern.match(name).hasMatch();
}

// An 8.3 name in the style Windows generates; the real one lives on the disk,
// which we do not read, and the long name in the extension is what counts.
QByteArray shortName(const QString& name)
{
    // Names already in 8.3 form are kept unchanged.
    if (isShortName(name))
        return name.toLatin1();
    // Keeps up to length ASCII letters, digits and underscores, upper-cased, and drops everything
    // else.
    auto clean = [](const QString& part, int length) {
        QByteArray out;
        for (QChar c : part) {
            if (out.size() == length)
                break;
            if (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_')))
                out.append(c.toUpper().toLatin1());
        }
        return out;
    };
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a leading dot from splitting the name: ".bashrc" becomes "BASHRC~1", "Program
    // Files" becomes "PROGRA~1" and "report.final.docx" becomes "REPORT~1.DOC"; a name with
    // nothing usable gives "FILE~1".
    QByteArray base = clean(dot > 0 ? name.left(dot) : name, 6);
    if (base.isEmpty())
        base = "FILE";
    QByteArray out = base + "~1";
    const QByteArray extension = dot > 0 ? clean(name.mid(dot + 1), 3) : QByteArray();
    if (!extension.isEmpty())
        out += '.' + extension;
    return out;
}

// A file entry with a version 9 extension block, as Windows 10 writes it,
// dates and sizes left zero.
std::optional<QByteArray> fileEntryItem(const QString& name, bool directory)
{
    QByteArray body;
    body.append(static_cast<char>(directory ? kDirectoryItem : kFileItem));
    body.append('\0');
    le::putU32(body, 0); // file size
    le::putU32(body, 0); // modification time
    le::putU16(body, directory ? 0x10 : 0x20);
    body.append(shortName(name));
    body.append('\0');
    // Pads so the extension begins at an even offset in the whole item, counting the item's 2-byte
    // size field.
    if ((body.size() + 2) % 2)
        body.append('\0');
    // The extension's offset within the item, stored as the block's last field.
    const qsizetype extensionOffset = body.size() + 2;
    QByteArray extension;
    le::putU16(extension, 0); // size, set below
    le::putU16(extension, 9);
    le::putU32(extension, kFileEntryExtension);
    le::putU32(extension, 0); // creation time
    le::putU32(extension, 0); // access time
    le::putU16(extension, 0x2E);
    extension.append(QByteArray(2 + 8 + 8 + 2 + 4 + 4, '\0'));
    // The long name lands at offset 46 of the block, the offset fileEntryName uses for version 9
    // and above.
    le::putUtf16(extension, name, true);
    le::putU16(extension, extensionOffset);
    if (extension.size() > kMaxSize)
        return std::nullopt;
    // The size placeholder written first is filled in now that the block's length is known.
    le::setU16(extension, 0, extension.size());
    body += extension;
    if (body.size() + 2 > kMaxSize)
        return std::nullopt;
    return withSize(body);
}

std::optional<QByteArray> finish(const QList<QByteArray>& items)
{
    QByteArray list;
    for (const QByteArray& item : items)
        list += item;
    // Two zero bytes terminate the list.
    list.append(2, '\0');
    // The list is stored after a 16-bit size.
    if (list.size() > kMaxSize)
        return std::nullopt;
    return list;
}

bool appendEntries(QList<QByteArray>& items, const QStringList& parts, bool lastIsFolder)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Every component but the last is a folder; the last one is a folder only when the path
        // ended in a separator.
        const auto item = fileEntryItem(parts[i], lastIsFolder || i + 1 < parts.size());
        if (!item)
            return false;
        items.append(*item);
    }
    return true;
}

quint8 itemType(QByteArrayView item)
{
    return item.size() > 2 ? static_cast<quint8>(item[2]) : 0;
}

bool isFileEntry(QByteArrayView item)
{
    // kDirectoryItem and kFileItem both pass, since only bits 4 to 6 are compared.
    return (itemType(item) & 0x70) == 0x30;
}

// The long name from the 0xBEEF0004 extension, else the primary name.
std::optional<QString> fileEntryName(QByteArrayView item)
{
    // Bit 0x04 of the type selects a UTF-16 primary name over an ANSI one.
    const bool unicode = itemType(item) & 0x04;
    // The size field, type, a zero byte, two 32-bit fields and one 16-bit field put the primary
    // name at 14, matching what fileEntryItem writes.
    constexpr qsizetype kNameOffset = 14;
    std::optional<QString> primary;
    qsizetype afterPrimary = kNameOffset;
    if (unicode) {
        primary = le::utf16String(item, kNameOffset);
        if (primary)
            afterPrimary += 2 * (primary->size() + 1);
    } else if (const auto bytes = le::cString(item, kNameOffset)) {
        primary = decodeAnsi(*bytes);
        afterPrimary += bytes->size() + 1;
    }
    if (!primary)
        return std::nullopt;

    // These are the bytes of kFileEntryExtension in little-endian order; the block's size and
    // version sit in the 4 bytes before them.
    const QByteArray signature = QByteArray::fromHex("0400efbe");
    for (qsizetype at = item.indexOf(signature, afterPrimary); at >= 0;
         at = item.indexOf(signature, at + 1)) {
        const qsizetype start = at - 4;
        const auto size = le::u16(item, start);
        const auto version = le::u16(item, start + 2);
        // Matches inside the primary name, or whose size runs past the item, are skipped and the
        // search goes on.
        if (start < afterPrimary || !size || !version || *size > item.size() - start)
            continue;
        const QByteArrayView extension = item.sliced(start, *size);
        qsizetype nameOffset = 0;
        if (*version >= 9)
            nameOffset = 46;
        else if (*version == 8)
            nameOffset = 42;
        else if (*version == 7)
            nameOffset = 38;
        else if (*version >= 3)
            nameOffset = 20;
        // Versions below 3 give no name offset, so the primary name is used; the first plausible
        // block decides either way.
        if (nameOffset == 0)
            break;
        if (const auto longName = le::utf16String(extension, nameOffset); longName && !longName->isEmpty())
            return longName;
        break;
    }
    return primary;
}

QString joinEntries(QString base, const QList<QByteArrayView>& items, qsizetype from, QChar separator)
{
    for (qsizetype i = from; i < items.size(); ++i) {
        // One item that is not a file entry, or has no name, makes the whole path empty.
        if (!isFileEntry(items[i]))
            return {};
        const auto name = fileEntryName(items[i]);
        if (!name || name->isEmpty())
            return {};
        // Adds a separator only where one is missing, so the root "C:\" joined with "dir" gives
        // "C:\dir".
        if (!base.isEmpty() && !base.endsWith(separator))
            base += separator;
        base += *name;
    }
    return base;
}

} // namespace

bool isWellFormedIdList(QByteArrayView list)
{
    qsizetype at = 0;
    while (true) {
        const auto size = le::u16(list, at);
        if (!size)
            return false;
        // A zero size is the terminator and must fill the last two bytes: "\0\0" is well formed,
        // while "\0\0x" is not.
        if (*size == 0)
            return at + 2 == list.size();
        // An item needs its size field plus at least a type byte, and must fit in what remains.
        if (*size < 3 || *size > list.size() - at)
            return false;
        at += *size;
    }
}

QList<QByteArrayView> idListItems(QByteArrayView list)
{
    QList<QByteArrayView> items;
    qsizetype at = 0;
    while (true) {
        const auto size = le::u16(list, at);
        // Stops at the terminator, whose size 0 fails the check, or at the first bad size.
        if (!size || *size < 3 || *size > list.size() - at)
            return items;
        items.append(list.sliced(at, *size));
        at += *size;
    }
}

std::optional<QByteArray> idListFromPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QList<QByteArray> items;
    // The backslash is required: "C:" or "C:file" falls through to the relative branch.
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):\\\\"));
    if (const auto match = drive.match(path); match.hasMatch()) {
        items.append(rootItem(0x50, kMyComputer));
        items.append(volumeItem(path[0]));
        // Skips "C:\" and drops empty parts, so doubled separators add no items.
        const QStringList parts = path.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        if (!appendEntries(items, parts, path.endsWith(QLatin1Char('\\'))))
            return std::nullopt;
        return finish(items);
    }
    if (path.startsWith(QLatin1String("\\\\"))) {
        const QStringList parts = path.mid(2).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        // Server and share are both needed; "\\server" alone is handled as an ordinary path below.
        if (parts.size() >= 2) {
            items.append(rootItem(0x58, kNetwork));
            items.append(shareItem(QLatin1String("\\\\") + parts[0] + QLatin1Char('\\') + parts[1]));
            if (!appendEntries(items, parts.mid(2), path.endsWith(QLatin1Char('\\'))))
                return std::nullopt;
            return finish(items);
        }
    }
    // A path starting with '/' splits on '/' only, so a backslash stays inside a name; other paths
    // split on both separators.
    const bool posix = path.startsWith(QLatin1Char('/'));
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = posix ? path.split(QLatin1Char('/'), Qt::SkipEmptyParts)
                                    : path.split(separators, Qt::SkipEmptyParts);
    const bool folder = path.endsWith(QLatin1Char('/')) || (!posix && path.endsWith(QLatin1Char('\\')));
    if (!appendEntries(items, parts, folder))
        return std::nullopt;
    return finish(items);
}

QString pathFromIdList(QByteArrayView list)
{
    if (!isWellFormedIdList(list))
        return {};
    const QList<QByteArrayView> items = idListItems(list);
    if (items.isEmpty())
        return {};
    const QByteArrayView first = items.first();
    if (itemType(first) == kRootItem && first.size() >= 20) {
        const QByteArrayView clsid = first.sliced(4, 16);
        if (clsid == kMyComputer && items.size() >= 2) {
            const QByteArrayView volume = items[1];
            const quint8 type = itemType(volume);
            if ((type & 0x70) != 0x20 || type == 0x2E)
                return {};
            const auto name = le::cString(volume, 3);
            // The volume text must start with a drive letter and a colon; "C:\" gives the root
            // "C:\".
            if (!name || name->size() < 2 || (*name)[1] != ':')
                return {};
            QString root = QString::fromLatin1(name->first(2)) + QLatin1Char('\\');
            return joinEntries(root, items, 2, QLatin1Char('\\'));
        }
        if (clsid == kNetwork) {
            // The deepest network item names the server or share.
            qsizetype at = 1;
            QString base;
            // Walks every leading item whose bits 4 to 6 equal 4; the last one whose text begins
            // with two backslashes becomes the base, and file entries follow it.
            while (at < items.size() && (itemType(items[at]) & 0x70) == 0x40) {
                if (const auto name = le::cString(items[at], 5); name && name->startsWith("\\\\"))
                    base = decodeAnsi(*name);
                ++at;
            }
            if (base.isEmpty())
                return {};
            return joinEntries(base, items, at, QLatin1Char('\\'));
        }
        return {};
    }
    if (!isFileEntry(first))
        return {};
    const QString path = joinEntries(QString(), items, 0, QLatin1Char('/'));
    // A bare list reads back as an absolute POSIX path, so the relative "docs\a.txt" comes out as
    // "/docs/a.txt".
    return path.isEmpty() ? path : QLatin1Char('/') + path;
}

/*
 * Reads and writes Windows shortcut (.lnk) files as ShellLinkData, checking every size and offset
 * against the bytes it has. parseShellLink walks the file in its fixed order with one cursor: the
 * 0x4C-byte header, the optional item ID list, the optional LinkInfo, the flagged counted strings,
 * then the extra data blocks up to the terminal one. encodeShellLink builds the same parts in the
 * same order from a ShellLinkData and derives the header flags from which fields are non-empty.
 * The anonymous helpers decode and build LinkInfo and the two environment data blocks; every
 * offset inside a LinkInfo is relative to the LinkInfo's own start.
 */
#include "platform/formats/shell_link_codec.h"

#include "platform/formats/ansi_text.h"
#include "platform/formats/item_id_list.h"
#include "platform/formats/le_bytes.h"

namespace {

// The header is 4+16+4+4+24+4+4+4+2+10 = 76 = 0x4C bytes, the sum of the fields encodeShellLink
// appends.
constexpr quint32 kHeaderSize = 0x4C;
const QByteArray kLinkClsid = QByteArray::fromHex("0114020000000000c000000000000046");

enum LinkFlag : quint32 {
    HasLinkTargetIDList = 0x1,
    HasLinkInfo = 0x2,
    HasName = 0x4,
    HasRelativePath = 0x8,
    HasWorkingDir = 0x10,
    HasArguments = 0x20,
    HasIconLocation = 0x40,
    IsUnicode = 0x80,
    HasExpString = 0x200,
    HasExpIcon = 0x4000,
};

enum LinkInfoFlag : quint32 {
    VolumeIDAndLocalBasePath = 0x1,
    CommonNetworkRelativeLinkAndPathSuffix = 0x2,
};

constexpr quint32 kEnvironmentBlock = 0xA0000001;
constexpr quint32 kIconEnvironmentBlock = 0xA0000007;
// 4 size bytes, 4 signature bytes, 260 ANSI bytes and 520 UTF-16 bytes make 788 = 0x314.
constexpr quint32 kEnvironmentBlockSize = 0x314;
constexpr qsizetype kEnvironmentChars = 260;
constexpr qsizetype kMaxStringUnits = 0xFFFF;
constexpr quint32 kDriveFixed = 3;

// Gives the whole view when it holds no NUL.
QByteArrayView untilNul(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.first(end);
}

// One string of a LinkInfo structure, Unicode when its Unicode offset is
// given, else ANSI. Both must lie whole inside the structure.
std::optional<QString> linkInfoString(QByteArrayView info, quint32 ansiOffset,
                                      std::optional<quint32> unicodeOffset)
{
    // The ANSI string has to be well terminated even when the Unicode one is the one returned.
    const auto bytes = le::cString(info, ansiOffset);
    if (!bytes)
        return std::nullopt;
    if (unicodeOffset && *unicodeOffset != 0)
        return le::utf16String(info, *unicodeOffset);
    return decodeAnsi(*bytes);
}

std::optional<QString> parseNetworkLink(QByteArrayView info, quint32 offset)
{
    const auto size = le::u32(info, offset);
    // At least 0x14 bytes, so the fixed fields read below lie inside it, and no further than the
    // end of the LinkInfo.
    if (!size || *size < 0x14 || *size > info.size() - offset)
        return std::nullopt;
    const QByteArrayView link = info.sliced(offset, *size);
    const auto netNameOffset = le::u32(link, 8);
    if (!netNameOffset)
        return std::nullopt;
    std::optional<quint32> unicodeOffset;
    // The Unicode net name offset at 0x14 exists only when the ANSI name starts past 0x14, i.e.
    // the header is large enough to hold it.
    if (*netNameOffset > 0x14) {
        unicodeOffset = le::u32(link, 0x14);
        if (!unicodeOffset)
            return std::nullopt;
    }
    return linkInfoString(link, *netNameOffset, unicodeOffset);
}

std::optional<QString> parseLinkInfo(QByteArrayView info)
{
    const auto headerSize = le::u32(info, 4);
    const auto flags = le::u32(info, 8);
    // Only a 0x1C header or one of at least 0x24 (which adds the two Unicode offsets at 0x1C and
    // 0x20) is accepted.
    if (!headerSize || !flags || *headerSize < 0x1C || *headerSize > info.size()
        || (*headerSize > 0x1C && *headerSize < 0x24))
        return std::nullopt;
    const bool unicode = *headerSize >= 0x24;
    const auto localOffset = le::u32(info, 16);
    const auto networkOffset = le::u32(info, 20);
    const auto suffixOffset = le::u32(info, 24);
    if (!localOffset || !networkOffset || !suffixOffset)
        return std::nullopt;
    const std::optional<quint32> localUnicode = unicode ? le::u32(info, 0x1C) : std::nullopt;
    const std::optional<quint32> suffixUnicode = unicode ? le::u32(info, 0x20) : std::nullopt;

    QString suffix;
    // The suffix is read whenever either flag is set, since both cases below append it.
    if (*flags & (VolumeIDAndLocalBasePath | CommonNetworkRelativeLinkAndPathSuffix)) {
        const auto text = linkInfoString(info, *suffixOffset, suffixUnicode);
        if (!text)
            return std::nullopt;
        suffix = *text;
    }
    if (*flags & VolumeIDAndLocalBasePath) {
        const auto local = linkInfoString(info, *localOffset, localUnicode);
        if (!local)
            return std::nullopt;
        return *local + suffix;
    }
    if (*flags & CommonNetworkRelativeLinkAndPathSuffix) {
        const auto net = parseNetworkLink(info, *networkOffset);
        if (!net)
            return std::nullopt;
        // Joins with exactly one backslash: "\\srv\share" and "dir\f.txt" give
        // "\\srv\share\dir\f.txt", which is how linkInfoFor splits that path.
        if (suffix.isEmpty() || net->endsWith(QLatin1Char('\\')))
            return *net + suffix;
        return *net + QLatin1Char('\\') + suffix;
    }
    // A LinkInfo with neither flag names no path and gives an empty, not a failed, result.
    return QString();
}

// The target of an environment data block: Unicode when given, else ANSI.
QString environmentTarget(QByteArrayView block)
{
    // Fixed layout: the ANSI text at 8..267 and the UTF-16 text at 268..787; the caller has
    // already checked the block is 0x314 bytes.
    const QByteArrayView ansi = block.sliced(8, kEnvironmentChars);
    const QByteArrayView wide = block.sliced(8 + kEnvironmentChars, 2 * kEnvironmentChars);
    QString text = le::utf16String(wide, 0).value_or(*le::utf16Units(wide, 0, kEnvironmentChars));
    if (!text.isEmpty())
        return text;
    return decodeAnsi(untilNul(ansi));
}

QByteArray environmentBlock(quint32 signature, const QString& target)
{
    QByteArray block;
    le::putU32(block, kEnvironmentBlockSize);
    le::putU32(block, signature);
    QByteArray ansi = encodeAnsi(target);
    // encodeShellLink refuses targets of 260 characters or more, so this padding to 260 leaves at
    // least one NUL for the reader to stop at.
    ansi.resize(kEnvironmentChars, '\0');
    block += ansi;
    QByteArray wide;
    le::putUtf16(wide, target, false);
    // 259 units take 518 bytes at most, so at least one zero unit remains in the 520.
    wide.resize(2 * kEnvironmentChars, '\0');
    return block + wide;
}

QByteArray linkInfoFor(const QString& path)
{
    const bool network = path.startsWith(QLatin1String("\\\\"));
    QString netName;
    QString suffix;
    if (network) {
        // \\server\share is the net name, the rest the common path suffix.
        const qsizetype serverEnd = path.indexOf(QLatin1Char('\\'), 2);
        // For "\\srv\share\dir\f.txt", serverEnd is 5 and shareEnd is 11, giving "\\srv\share" and
        // "dir\f.txt"; "\\srv\share" alone or "\\srv\share\" has no suffix left and takes the
        // whole path as net name.
        const qsizetype shareEnd = serverEnd < 0 ? -1 : path.indexOf(QLatin1Char('\\'), serverEnd + 1);
        // Readers put one backslash between the two parts unless the net name
        // ends in one: a net name ending in a backslash (an empty share in
        // "\\server\\share") would lose the doubled one, so it takes the whole path.
        if (shareEnd >= 0 && shareEnd + 1 < path.size() && path.at(shareEnd - 1) != QLatin1Char('\\')) {
            netName = path.left(shareEnd);
            suffix = path.mid(shareEnd + 1);
        } else {
            netName = path;
        }
    }
    // Paths the ANSI code page holds exactly get the short 0x1C header and no Unicode strings.
    const bool unicode = !isAnsiExact(path);
    const quint32 headerSize = unicode ? 0x24 : 0x1C;

    QByteArray body;
    quint32 localOffset = 0;
    quint32 networkOffset = 0;
    quint32 localUnicodeOffset = 0;
    quint32 volumeOffset = 0;
    if (network) {
        networkOffset = headerSize;
        QByteArray link;
        // The link header grows from 0x14 to 0x1C with two extra offset fields, the later one at
        // 0x14 being the Unicode net name offset patched below.
        const quint32 linkHeader = unicode ? 0x1C : 0x14;
        le::putU32(link, 0); // size, set below
        le::putU32(link, 0x2); // ValidNetType
        le::putU32(link, linkHeader);
        le::putU32(link, 0);   // no device name
        le::putU32(link, 0x00020000); // WNNC_NET_LANMAN
        if (unicode) {
            le::putU32(link, 0);
            le::putU32(link, 0);
        }
        link += encodeAnsi(netName);
        link.append('\0');
        if (unicode) {
            // Points the Unicode net name offset at where the UTF-16 copy starts, right after the
            // ANSI name and its NUL.
            le::setU32(link, 0x14, link.size());
            le::putUtf16(link, netName, true);
        }
        // The size goes in last, once every part of the structure has been appended.
        le::setU32(link, 0, link.size());
        body += link;
    } else {
        volumeOffset = headerSize;
        QByteArray volume;
        // The volume ID is 17 bytes: four 4-byte fields, the last one the label offset 16,
        // followed by the single NUL that is the empty label.
        le::putU32(volume, 0x11);
        le::putU32(volume, kDriveFixed);
        le::putU32(volume, 0); // serial number
        le::putU32(volume, 0x10);
        volume.append('\0'); // no label
        body += volume;
        localOffset = headerSize + body.size();
        body += encodeAnsi(path);
        body.append('\0');
    }
    // The suffix is always written, empty for local paths, because the header always carries its
    // offset.
    const quint32 suffixOffset = headerSize + body.size();
    body += encodeAnsi(suffix);
    body.append('\0');
    quint32 suffixUnicodeOffset = 0;
    if (unicode) {
        if (!network) {
            localUnicodeOffset = headerSize + body.size();
            le::putUtf16(body, path, true);
        }
        suffixUnicodeOffset = headerSize + body.size();
        le::putUtf16(body, suffix, true);
    }

    QByteArray info;
    // Offsets above already count the header, so the total size is header plus body.
    le::putU32(info, headerSize + body.size());
    le::putU32(info, headerSize);
    le::putU32(info, network ? CommonNetworkRelativeLinkAndPathSuffix : VolumeIDAndLocalBasePath);
    le::putU32(info, volumeOffset);
    le::putU32(info, localOffset);
    le::putU32(info, networkOffset);
    le::putU32(info, suffixOffset);
    if (unicode) {
        le::putU32(info, localUnicodeOffset);
        le::putU32(info, suffixUnicodeOffset);
    }
    return info + body;
}

} // namespace

bool isAbsoluteLinkTarget(const QString& path)
{
    // Only an ASCII letter counts as a drive, and the drive form needs the backslash: "C:" or
    // "C:foo" is not absolute.
    return path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("\\\\"))
        || (path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 0x80
            && path[1] == QLatin1Char(':') && path[2] == QLatin1Char('\\'));
}

std::optional<ShellLinkData> parseShellLink(QByteArrayView bytes)
{
    // The header must give its own size as 0x4C and carry the fixed class ID; the length check
    // guards the fixed-offset reads below.
    if (le::u32(bytes, 0) != kHeaderSize || bytes.size() < kHeaderSize
        || bytes.sliced(4, 16) != kLinkClsid)
        return std::nullopt;
    ShellLinkData link;
    link.linkFlags = *le::u32(bytes, 0x14);
    link.iconIndex = static_cast<qint32>(*le::u32(bytes, 0x38));
    link.showCommand = *le::u32(bytes, 0x3C);
    link.hotKey = *le::u16(bytes, 0x40);
    qsizetype at = kHeaderSize;

    if (link.linkFlags & HasLinkTargetIDList) {
        const auto size = le::u16(bytes, at);
        // The two-byte size excludes itself and must fit in what remains after it.
        if (!size || *size > bytes.size() - at - 2)
            return std::nullopt;
        const QByteArrayView list = bytes.sliced(at + 2, *size);
        if (!isWellFormedIdList(list))
            return std::nullopt;
        link.idList = list.toByteArray();
        at += 2 + *size;
    }

    if (link.linkFlags & HasLinkInfo) {
        const auto size = le::u32(bytes, at);
        // The LinkInfo size includes its own four bytes and must cover at least the 0x1C-byte
        // header.
        if (!size || *size < 0x1C || *size > bytes.size() - at)
            return std::nullopt;
        const auto path = parseLinkInfo(bytes.sliced(at, *size));
        if (!path)
            return std::nullopt;
        link.linkInfoPath = *path;
        at += *size;
    }

    // The flag decides whether each count is in UTF-16 units (two bytes each) or in bytes.
    const bool unicode = link.linkFlags & IsUnicode;
    const std::pair<LinkFlag, QString*> strings[] = {
        {HasName, &link.description},        {HasRelativePath, &link.relativePath},
        {HasWorkingDir, &link.workingDir},    {HasArguments, &link.arguments},
        {HasIconLocation, &link.iconLocation},
    };
    // Strings appear in the table's order, which is the file's order, and only those whose flag is
    // set.
    for (const auto& [flag, field] : strings) {
        if (!(link.linkFlags & flag))
            continue;
        const auto count = le::u16(bytes, at);
        if (!count)
            return std::nullopt;
        at += 2;
        // Windows counts a terminating NUL in the length when it writes one,
        // and stores an empty string as a lone NUL: a string ends at its
        // first NUL, as the shell link object hands it out.
        if (unicode) {
            const auto text = le::utf16Units(bytes, at, *count);
            if (!text)
                return std::nullopt;
            *field = text->left(text->indexOf(QChar(0)));
            at += 2 * *count;
        } else {
            if (*count > bytes.size() - at)
                return std::nullopt;
            *field = decodeAnsi(untilNul(bytes.sliced(at, *count)));
            at += *count;
        }
    }

    while (true) {
        const auto size = le::u32(bytes, at);
        // Fewer than four bytes left means the list of blocks runs out before a terminal block.
        if (!size)
            return std::nullopt; // no terminal block
        // A size below 4, normally the zero terminal block, ends the list.
        if (*size < 4)
            break;
        if (*size < 8 || *size > bytes.size() - at)
            return std::nullopt;
        const QByteArrayView block = bytes.sliced(at, *size);
        const quint32 signature = *le::u32(block, 4);
        // Blocks of any other size or signature are skipped by their size; an environment block is
        // taken only when its header flag is also set.
        if (*size == kEnvironmentBlockSize) {
            if (signature == kEnvironmentBlock && (link.linkFlags & HasExpString))
                link.environmentTarget = environmentTarget(block);
            else if (signature == kIconEnvironmentBlock && (link.linkFlags & HasExpIcon))
                link.iconEnvironmentTarget = environmentTarget(block);
        }
        at += *size;
    }
    return link;
}

std::optional<QByteArray> encodeShellLink(const ShellLinkData& link)
{
    // An empty list skips the well-formedness check and is simply left out below.
    if (!link.idList.isEmpty() && !isWellFormedIdList(link.idList))
        return std::nullopt;
    // The list's size field is 16 bits wide.
    if (link.idList.size() > 0xFFFF)
        return std::nullopt;
    if (link.environmentTarget.size() >= kEnvironmentChars
        || link.iconEnvironmentTarget.size() >= kEnvironmentChars)
        return std::nullopt;

    // Strings are always written as UTF-16, so IsUnicode is always set.
    quint32 flags = IsUnicode;
    const std::pair<LinkFlag, const QString*> strings[] = {
        {HasName, &link.description},        {HasRelativePath, &link.relativePath},
        {HasWorkingDir, &link.workingDir},    {HasArguments, &link.arguments},
        {HasIconLocation, &link.iconLocation},
    };
    QByteArray stringData;
    for (const auto& [flag, field] : strings) {
        // Empty strings are left out and their flag stays clear, so a parse gives them back empty
        // as well.
        if (field->isEmpty())
            continue;
        if (field->size() > kMaxStringUnits)
            return std::nullopt;
        flags |= flag;
        le::putU16(stringData, field->size());
        le::putUtf16(stringData, *field, false);
    }

    QByteArray body;
    if (!link.idList.isEmpty()) {
        flags |= HasLinkTargetIDList;
        le::putU16(body, link.idList.size());
        body += link.idList;
    }
    // A relative linkInfoPath gets no LinkInfo; the object's setters keep such a target in the
    // environment block instead.
    if (!link.linkInfoPath.isEmpty() && isAbsoluteLinkTarget(link.linkInfoPath)) {
        flags |= HasLinkInfo;
        body += linkInfoFor(link.linkInfoPath);
    }
    body += stringData;
    if (!link.environmentTarget.isEmpty()) {
        flags |= HasExpString;
        body += environmentBlock(kEnvironmentBlock, link.environmentTarget);
    }
    if (!link.iconEnvironmentTarget.isEmpty()) {
        flags |= HasExpIcon;
        body += environmentBlock(kIconEnvironmentBlock, link.iconEnvironmentTarget);
    }
    le::putU32(body, 0); // terminal block

    QByteArray header;
    le::putU32(header, kHeaderSize);
    header += kLinkClsid;
    le::putU32(header, flags);
    // Attributes, times and file size stay zero because nothing about the target is looked up on
    // disk.
    le::putU32(header, 0); // file attributes: the disk is not consulted
    header.append(24, '\0'); // creation, access and write times
    le::putU32(header, 0); // file size
    le::putU32(header, static_cast<quint32>(link.iconIndex));
    le::putU32(header, link.showCommand);
    le::putU16(header, link.hotKey);
    header.append(10, '\0'); // reserved
    return header + body;
}

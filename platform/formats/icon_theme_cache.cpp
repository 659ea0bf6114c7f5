/*
 * Reads an icon theme cache held in memory as big-endian 32-bit fields: offset 0 holds the
 * version, with the major number in its high 16 bits; offset 4 points to the hash table and offset
 * 8 to the directory list. fromBytes checks those fields, the bucket count and every directory
 * name once. After that, contains only has to hash a name to a bucket and follow that bucket's
 * chain. Each entry in the chain gives its next entry's offset at +0 and its name's offset at +4.
 */
#include "platform/formats/icon_theme_cache.h"

#include <cstring>

namespace {

constexpr quint32 kNone = 0xffffffff;
constexpr quint16 kMajorVersion = 1;

} // namespace

std::optional<quint32> IconThemeCache::card32(quint32 offset) const
{
    // Widened before adding so an offset near 0xffffffff cannot wrap; with 10 bytes, offset 6
    // reads the last four bytes and offset 7 fails.
    if (qsizetype(offset) + 4 > m_bytes.size())
        return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(m_bytes.constData()) + offset;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

QByteArrayView IconThemeCache::string(quint32 offset) const
{
    if (qsizetype(offset) >= m_bytes.size())
        return {};
    const char* begin = m_bytes.constData() + offset;
    const void* end = std::memchr(begin, '\0', std::size_t(m_bytes.size() - offset));
    return end ? QByteArrayView(begin, static_cast<const char*>(end) - begin) : QByteArrayView();
}

std::optional<IconThemeCache> IconThemeCache::fromBytes(QByteArray bytes)
{
    IconThemeCache cache(std::move(bytes));
    const auto version = cache.card32(0);
    const auto hash = cache.card32(4);
    const auto list = cache.card32(8);
    if (!version || *version >> 16 != kMajorVersion || !hash || !list)
        return std::nullopt;
    const auto buckets = cache.card32(*hash);
    const auto directories = cache.card32(*list);
    // A zero bucket count is refused because contains takes the hash modulo it, and the last
    // bucket slot must be readable.
    if (!buckets || *buckets == 0 || !cache.card32(*hash + 4 * quint64(*buckets)) || !directories)
        return std::nullopt;
    cache.m_hashOffset = *hash;
    cache.m_buckets = *buckets;
    for (quint32 i = 0; i < *directories; ++i) {
        const auto at = cache.card32(*list + 4 + 4 * i);
        const QByteArrayView name = at ? cache.string(*at) : QByteArrayView();
        if (name.isEmpty())
            return std::nullopt;
        cache.m_directories.append(name.toByteArray());
    }
    return cache;
}

quint32 IconThemeCache::nameHash(QByteArrayView name)
{
    // Each byte taken as signed, h = h * 31 + byte.
    quint32 h = 0;
    for (const char c : name)
        h = (h << 5) - h + quint32(qint32(static_cast<signed char>(c)));
    return h;
}

bool IconThemeCache::contains(QByteArrayView name) const
{
    if (name.isEmpty() || m_buckets == 0)
        return false;
    auto icon = card32(m_hashOffset + 4 + 4 * (nameHash(name) % m_buckets));
    // A chain is walked at most as many steps as the file has icons' room,
    // so a looping chain in a damaged file ends.
    for (qsizetype steps = m_bytes.size() / 12; icon && *icon != kNone && steps > 0; --steps) {
        const auto nameAt = card32(*icon + 4);
        if (!nameAt)
            return false;
        if (string(*nameAt) == name)
            return true;
        icon = card32(*icon);
    }
    return false;
}

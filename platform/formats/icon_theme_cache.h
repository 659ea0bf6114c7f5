#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// An icon theme's cache file (icon-theme.cache, written by the desktop's
// cache tool): a hash table of the icon names the theme holds and the list of
// its folders. Big-endian, read in place.
class IconThemeCache {
public:
    // Nothing when the bytes are not a cache of the known version or point
    // outside themselves.
    static std::optional<IconThemeCache> fromBytes(QByteArray bytes);

    bool contains(QByteArrayView name) const;
    // The theme's folders, relative to its top folder.
    const QList<QByteArray>& directories() const { return m_directories; }

    // The hash the cache files use for names.
    static quint32 nameHash(QByteArrayView name);

private:
    explicit IconThemeCache(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    std::optional<quint32> card32(quint32 offset) const;
    QByteArrayView string(quint32 offset) const;

    QByteArray m_bytes;
    quint32 m_hashOffset = 0;
    quint32 m_buckets = 0;
    QList<QByteArray> m_directories;
};

/*
 * Decides, before a costly theme lookup, whether an icon name can exist at all. The constructor
 * walks the requested theme and its Inherits chain, then the fallback theme and its chain.
 * addTheme appends inherited names to pending, and m_seen stops both repeats and inheritance
 * cycles. A theme directory's cache is kept only when it is no older than the directory and every
 * subfolder it lists. Otherwise, or for a theme built into resources, m_unknown makes mayHold
 * answer true for every name.
 */
#include "platform/desktop/icon_theme_index.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

std::optional<struct stat> statOf(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool olderThan(const struct stat& a, const struct stat& b)
{
    // Compares seconds first, then nanoseconds. Equal times do not count as older.
    return a.st_mtim.tv_sec < b.st_mtim.tv_sec ||
           (a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec < b.st_mtim.tv_nsec);
}

// The theme's cache when it is there and not older than the theme's folders.
std::optional<IconThemeCache> upToDateCache(const QByteArray& themeDir)
{
    const auto cacheStat = statOf(themeDir + "/icon-theme.cache");
    const auto dirStat = statOf(themeDir);
    if (!cacheStat || !dirStat || olderThan(*cacheStat, *dirStat))
        return std::nullopt;
    QFile file(QFile::decodeName(themeDir + "/icon-theme.cache"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto cache = IconThemeCache::fromBytes(file.readAll());
    if (!cache)
        return std::nullopt;
    // A subfolder newer than the cache may hold icons the cache lacks. A listed subfolder that is
    // missing is ignored.
    for (const QByteArray& sub : cache->directories()) {
        const auto subStat = statOf(themeDir + '/' + sub);
        if (subStat && olderThan(*cacheStat, *subStat))
            return std::nullopt;
    }
    return cache;
}

// The themes `index.theme` names after "Inherits=". The file is read whole
// and scanned: the fallback theme's index has thousands of lines.
QStringList inheritedThemes(const QString& indexFile)
{
    QFile file(indexFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    bool inThemeGroup = false;
    // Splits lines on '\n', including a last line without one. The scan stops at the first group
    // after [Icon Theme].
    for (qsizetype begin = 0; begin < text.size();) {
        qsizetype end = text.indexOf('\n', begin);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = QByteArrayView(text).sliced(begin, end - begin).trimmed();
        begin = end + 1;
        if (line.startsWith('[')) {
            if (inThemeGroup)
                break;
            inThemeGroup = line == "[Icon Theme]";
        } else if (inThemeGroup && line.startsWith("Inherits")) {
            // Skips the 8 characters of "Inherits". For example, "Inherits = hicolor,base" gives
            // [" hicolor", "base"]. The leading space is trimmed when the constructor takes each
            // name.
            const QByteArrayView rest = line.sliced(8).trimmed();
            if (rest.startsWith('='))
                return QString::fromUtf8(rest.sliced(1)).split(u',', Qt::SkipEmptyParts);
        }
    }
    return {};
}

} // namespace

IconThemeIndex::IconThemeIndex(const QStringList& searchPaths, const QString& theme, const QString& fallbackTheme,
                               const QStringList& fallbackPaths)
    : m_fallbackPaths(fallbackPaths)
{
    // The requested theme's whole chain is drained before the fallback theme, so the fallback's
    // own parents come last.
    QStringList pending{theme};
    while (!pending.isEmpty())
        addTheme(searchPaths, pending.takeFirst().trimmed(), pending);
    addTheme(searchPaths, fallbackTheme, pending);
    while (!pending.isEmpty())
        addTheme(searchPaths, pending.takeFirst().trimmed(), pending);
}

void IconThemeIndex::addTheme(const QStringList& searchPaths, const QString& theme, QStringList& pending)
{
    if (theme.isEmpty() || m_seen.contains(theme))
        return;
    m_seen << theme;
    // Only the first index.theme found across the search paths supplies parents. Caches are still
    // gathered from every path.
    bool inheritsRead = false;
    for (const QString& base : searchPaths) {
        const QString dir = base + QLatin1Char('/') + theme;
        if (!QDir(dir).exists())
            continue;
        // A ':' prefix is a Qt resource path.
        if (base.startsWith(QLatin1Char(':'))) {
            m_unknown = true; // a theme built into the program has no cache
            continue;
        }
        if (auto cache = upToDateCache(QFile::encodeName(dir)))
            m_caches.push_back(std::move(*cache));
        else
            m_unknown = true;
        const QString index = dir + QStringLiteral("/index.theme");
        if (!inheritsRead && QFile::exists(index)) {
            inheritsRead = true;
            pending << inheritedThemes(index);
        }
    }
}

bool IconThemeIndex::mayHold(const QString& name) const
{
    if (m_unknown)
        return true;
    QString form = name;
    for (;;) {
        const QByteArray key = form.toUtf8();
        for (const IconThemeCache& cache : m_caches) {
            if (cache.contains(key))
                return true;
        }
        for (const QString& path : m_fallbackPaths) {
            for (const char* suffix : {".png", ".xpm", ".svg"}) {
                if (QFile::exists(path + QLatin1Char('/') + form + QLatin1String(suffix)))
                    return true;
            }
        }
        // Tries shorter forms: "text-plain-x", then "text-plain", then "text". The search ends
        // when there is no dash or the dash is the first character.
        const qsizetype dash = form.lastIndexOf(u'-');
        if (dash <= 0)
            return false;
        form.truncate(dash);
    }
}

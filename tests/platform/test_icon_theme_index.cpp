/*
 * Builds icon-theme.cache files byte by byte, with big-endian fields, and checks that
 * IconThemeCache finds exactly the names written, refuses cut-short or other-version files, and
 * ends a chain that loops. It then builds temporary theme folders whose modification times are set
 * so each cache is newer than its folders. On those folders it checks IconThemeIndex::mayHold case
 * by case: a name is ruled out only while the theme, the theme it inherits, the fallback and the
 * loose folders all lack it. Two tests read the installed Adwaita theme, comparing its cache with
 * its PNG files and the index with QIcon::fromTheme, and skip when it is absent.
 */
#include "platform/desktop/icon_theme_index.h"
#include "platform/formats/icon_theme_cache.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <utime.h>

#include "test_util.h"

namespace {

// Writes v big-endian, high byte first, over bytes that already exist, so the caller must have
// grown out to cover at + 1; 0x0102 becomes 0x01, 0x02.
void put16(QByteArray& out, quint32 at, quint16 v)
{
    out[at] = char(v >> 8);
    out[at + 1] = char(v);
}

// Same as put16 over four bytes: i = 0 shifts by 24 to take the top byte, so 0xffffffff writes
// four 0xff bytes.
void put32(QByteArray& out, quint32 at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char(v >> (24 - 8 * i));
}

// A cache file as the desktop's cache tool writes it: every icon in folder 0.
QByteArray cacheFile(const QList<QByteArray>& names, const QList<QByteArray>& folders, quint32 buckets = 7)
{
    // The 12-byte header holds a 16-bit version at 0, set to 1 here (the damage test writes 2 to
    // get a refusal), and 32-bit offsets at 4 and 8 that are patched once the hash table and the
    // folder list are placed.
    QByteArray out(12, '\0');
    put16(out, 0, 1);
    // The hash table starts right after the header at 12: a bucket count, then one 4-byte slot per
    // bucket filled with 0xff, so an empty bucket reads 0xffffffff; with 7 buckets it spans bytes
    // 12 to 43.
    const quint32 hash = quint32(out.size());
    out.append(QByteArray(4 + 4 * int(buckets), '\xff'));
    put32(out, 4, hash);
    put32(out, hash, buckets);
    // Keeps the latest icon of each bucket, so the next icon that hashes there is linked from it
    // and each bucket becomes a chain in insertion order.
    std::map<quint32, quint32> lastInBucket;
    for (const QByteArray& name : names) {
        // Each offset is taken from out.size() before appending, since that is where the next
        // bytes land; the 12-byte icon record holds its chain link (0xffffffff ends the chain),
        // its name offset and its image-list offset.
        const quint32 icon = quint32(out.size());
        out.append(QByteArray(12, '\0'));
        put32(out, icon, 0xffffffff);
        const quint32 nameAt = quint32(out.size());
        out.append(name + '\0');
        const quint32 images = quint32(out.size());
        out.append(QByteArray(12, '\0'));
        put32(out, images, 1);
        put16(out, images + 6, 4); // a PNG file
        put32(out, icon + 4, nameAt);
        put32(out, icon + 8, images);
        // The bucket comes from IconThemeCache::nameHash, so the reader looks in the same slot;
        // the first icon goes into the table slot, and later ones into the chain field at offset 0
        // of the previous icon.
        const quint32 bucket = IconThemeCache::nameHash(name) % buckets;
        if (const auto last = lastInBucket.find(bucket); last != lastInBucket.end())
            put32(out, last->second, icon);
        else
            put32(out, hash + 4 + 4 * bucket, icon);
        lastInBucket[bucket] = icon;
    }
    // The folder list follows the icons: a count, then one offset per folder, each pointing at a
    // NUL-terminated name appended after it.
    const quint32 list = quint32(out.size());
    put32(out, 8, list);
    out.append(QByteArray(4 + 4 * folders.size(), '\0'));
    put32(out, list, quint32(folders.size()));
    for (int i = 0; i < folders.size(); ++i) {
        put32(out, list + 4 + 4 * quint32(i), quint32(out.size()));
        out.append(folders[i] + '\0');
    }
    return out;
}

// Sets both access and modification time to `when`; a failing utime is not checked.
void setModified(const QString& path, time_t when)
{
    const utimbuf times{when, when};
    ::utime(QFile::encodeName(path).constData(), &times);
}

// A theme folder with its index and, unless `cached` is false, a cache newer
// than its folders.
void makeTheme(const QString& dir, const QByteArray& inherits, const QList<QByteArray>& names, bool cached = true)
{
    // The theme has one folder, declared in index.theme; the Inherits line is written only for a
    // non-empty parent.
    QDir().mkpath(dir + QStringLiteral("/16x16/mimetypes"));
    writeFile(dir + QStringLiteral("/index.theme"),
              "[Icon Theme]\nName=Essai\n" + (inherits.isEmpty() ? QByteArray() : "Inherits=" + inherits + "\n") +
                  "Directories=16x16/mimetypes\n\n[16x16/mimetypes]\nSize=16\nContext=MimeTypes\n");
    if (cached)
        writeFile(dir + QStringLiteral("/icon-theme.cache"), cacheFile(names, {"16x16/mimetypes"}));
    // Times are set after every file is written, because writing into a folder would move its time
    // again; the folders then sit at 1'000'000 seconds while the cache keeps its write time, so
    // the cache is the newer.
    for (const char* sub : {"/16x16/mimetypes", ""})
        setModified(dir + QLatin1String(sub), 1'000'000);
}

} // namespace

// Six names over 3 buckets force chains with several links, and the refused names are prefixes,
// extensions or the empty string of held ones, so a match must be on the whole name.
TEST(IconThemeCacheTest, FindsTheNamesItHoldsAndRefusesDamagedFiles)
{
    const QList<QByteArray> names{"text-x-generic", "image-x-generic", "inode-directory", "x-office-document",
                                  "application-x-executable", "\xc3\xa9t\xc3\xa9"};
    const auto cache = IconThemeCache::fromBytes(cacheFile(names, {"16x16/mimetypes", "scalable/places"}, 3));
    ASSERT_TRUE(cache);
    for (const QByteArray& name : names)
        EXPECT_TRUE(cache->contains(name)) << name.constData();
    for (const char* name : {"text-plain", "text", "", "text-x-generi", "text-x-generic2"})
        EXPECT_FALSE(cache->contains(name)) << name;
    EXPECT_EQ(cache->directories(), (QList<QByteArray>{"16x16/mimetypes", "scalable/places"}));

    // Cut short, another version, or a chain that loops: refused or ended.
    const QByteArray whole = cacheFile(names, {"16x16/mimetypes"}, 3);
    // Sizes 0, 8 and 11 end inside the 12-byte header; 20 ends inside the 3-bucket hash table,
    // which runs to byte 27.
    for (qsizetype size : {0, 8, 11, 20})
        EXPECT_FALSE(IconThemeCache::fromBytes(whole.left(size))) << size;
    QByteArray other = whole;
    put16(other, 0, 2);
    EXPECT_FALSE(IconThemeCache::fromBytes(other));
    // With one bucket the table spans bytes 12 to 19, so the only icon record starts at 20;
    // writing 20 at 20 makes its chain link point at itself. Finding "a" needs no step along the
    // chain, while looking for "b" must stop instead of circling.
    QByteArray looping = cacheFile({"a"}, {"16x16/apps"}, 1);
    put32(looping, 20, 20); // the icon's chain points at itself
    const auto damaged = IconThemeCache::fromBytes(looping);
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->contains("a"));
    EXPECT_FALSE(damaged->contains("b"));
}

// The machine's own theme cache, as the cache tool wrote it.
TEST(IconThemeCacheTest, ReadsTheInstalledThemesCache)
{
    const QString theme = QStringLiteral("/usr/share/icons/Adwaita");
    QFile file(theme + QStringLiteral("/icon-theme.cache"));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no installed theme cache";
    const auto cache = IconThemeCache::fromBytes(file.readAll());
    ASSERT_TRUE(cache);
    // Each PNG in the theme's 16x16/mimetypes folder, with its four-character ".png" suffix
    // dropped, must be a name in the cache.
    const QStringList files = QDir(theme + QStringLiteral("/16x16/mimetypes")).entryList({QStringLiteral("*.png")});
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files)
        EXPECT_TRUE(cache->contains(name.chopped(4).toUtf8())) << qPrintable(name);
    EXPECT_TRUE(cache->directories().contains("16x16/mimetypes"));
    EXPECT_FALSE(cache->contains("mirvane-no-such-icon"));
}

// Essai inherits Parent, hicolor is the fallback, and the loose folder holds an XPM file that no
// cache describes; each held case comes through a different one of these routes.
TEST(IconThemeIndexTest, KnowsANameIsNowhereOnlyWhenEveryThemeHasACurrentCache)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(u"icons"_qs), loose = dir.filePath(u"pixmaps"_qs);
    makeTheme(base + u"/Essai"_qs, "Parent", {"text-x-generic"});
    makeTheme(base + u"/Parent"_qs, "", {"x-office-document"});
    makeTheme(base + u"/hicolor"_qs, "", {"inode-directory"});
    QDir().mkpath(loose);
    writeFile(loose + u"/image-jpeg.xpm"_qs, "/* XPM */");

    const IconThemeIndex index({base}, u"Essai"_qs, u"hicolor"_qs, {loose});
    const struct {
        const char* name;
        bool mayHold;
    } cases[] = {
        {"text-x-generic", true},     // the theme
        {"x-office-document", true},  // the theme it inherits from
        {"inode-directory", true},    // the fallback theme
        {"image-jpeg", true},         // a loose file
        {"text-x-generic-extra", true}, // a shorter form is there
        {"text-plain", false},
        {"application-pdf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.mayHold(QString::fromLatin1(c.name)), c.mayHold) << c.name;

    // A folder changed after its cache was written, or a theme without a
    // cache: nothing is known.
    setModified(base + u"/Parent/16x16/mimetypes"_qs, 2'000'000'000);
    EXPECT_TRUE(IconThemeIndex({base}, u"Essai"_qs, u"hicolor"_qs, {}).mayHold(u"text-plain"_qs));
    // Rewriting Parent restores a current cache and resets its times. A hicolor without a cache in
    // a search path placed first then makes the answer true again, while the search path without
    // it gives false.
    makeTheme(base + u"/Parent"_qs, "", {"x-office-document"});
    makeTheme(dir.filePath(u"user/hicolor"_qs), "", {}, false);
    EXPECT_TRUE(IconThemeIndex({dir.filePath(u"user"_qs), base}, u"Essai"_qs, u"hicolor"_qs, {}).mayHold(u"text-plain"_qs));
    EXPECT_FALSE(IconThemeIndex({base}, u"Essai"_qs, u"hicolor"_qs, {}).mayHold(u"text-plain"_qs));
}

// On the installed themes, a name the index calls absent is one the theme
// look-up does not find: skipping it changes no icon.
TEST(IconThemeIndexTest, AgreesWithTheThemeLookUpOnEveryFileType)
{
    if (!QDir(u"/usr/share/icons/Adwaita"_qs).exists())
        GTEST_SKIP() << "no installed theme";
    // QIcon's theme settings are process-wide, so the theme name and search paths are saved here
    // and put back at the end.
    const QString theme = QIcon::themeName();
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(paths + QStringList{u"/usr/share/icons"_qs});
    QIcon::setThemeName(u"Adwaita"_qs);
    QIcon::setFallbackThemeName(u"hicolor"_qs);
    const IconThemeIndex index(QIcon::themeSearchPaths(), QIcon::themeName(), QIcon::fallbackThemeName(),
                               {u"/usr/share/pixmaps"_qs});
    int absent = 0, present = 0;
    QStringList names;
    // Each MIME type gives its icon name and its generic icon name; duplicates are removed so each
    // name is checked once.
    for (const QMimeType& type : QMimeDatabase().allMimeTypes())
        names << type.iconName() << type.genericIconName();
    names.removeDuplicates();
    // Only an absent answer is checked against QIcon::fromTheme, since mayHold may answer true for
    // a name no theme has; the two counts at the end show that both kinds of answer occurred.
    for (const QString& name : names) {
        if (index.mayHold(name)) {
            ++present;
            continue;
        }
        ++absent;
        EXPECT_TRUE(QIcon::fromTheme(name).isNull()) << qPrintable(name);
    }
    EXPECT_GT(absent, 0);
    EXPECT_GT(present, 0);
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);
}

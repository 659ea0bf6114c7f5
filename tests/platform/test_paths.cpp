/*
 * Checks the path helpers on edge cases: splitting a path at its last slash, which paths count as
 * existing files, the drive or share prefix of Windows and POSIX paths, and which text counts as
 * an absolute URL.
 */
#include "platform/kit/paths.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Paths, NameAndFolderPartsSplitAtTheLastSlashOnly)
{
    struct Case {
        const char *path, *name, *folder;
    } cases[] = {
        {"/opt/outils/app", "app", "/opt/outils/"},
        {"/a:b\\c", "a:b\\c", "/"},
        {"relative", "relative", ""},
        {"/dir/", "", "/dir/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileNamePart(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(folderPart(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
    }
}

TEST(Paths, ExistenceIsTrueForFilesOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString link = dir.filePath(QStringLiteral("link"));
    // The link points at the file, so it counts as existing, while the folder itself does not.
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_TRUE(fileExists(file));
    EXPECT_TRUE(fileExists(link));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_FALSE(fileExists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(fileExists(QString()));
}

TEST(Paths, DrivePartOfWindowsAndPosixPaths)
{
    EXPECT_EQ(drivePart(QStringLiteral("D:\\Travail\\Projets")), QStringLiteral("D:"));
    // For a share path the prefix is the server and the share, whatever follows them.
    EXPECT_EQ(drivePart(QStringLiteral("\\\\serveur\\partage\\dossier\\sous")), QStringLiteral("\\\\serveur\\partage"));
    EXPECT_EQ(drivePart(QStringLiteral("\\\\serveur\\partage")), QStringLiteral("\\\\serveur\\partage"));
    EXPECT_EQ(drivePart(QStringLiteral("/home/moi/travail")), QString());
}

TEST(Paths, OnlyASchemeFollowedBySlashesMakesAUrl)
{
    const struct {
        const char* text;
        bool url;
    } cases[] = {
        {"https://mirvane.example/", true}, {"file:///home/moi/a.txt", true}, {"sftp+x.1://hote", true},
        {"run:me.sh", false},               {"https:hote", false},            {"C://x", false},
        {"/home/moi/https://x", false},     {"://x", false},                  {"1a://x", false},
    };
    // A one-letter scheme, a scheme starting with a digit, or one that is not at the start of the
    // text gives no URL, and so does a colon without the two slashes.
    for (const auto& c : cases)
        EXPECT_EQ(isAbsoluteUrl(QString::fromUtf8(c.text)), c.url) << c.text;
}

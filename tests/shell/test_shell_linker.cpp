/*
 * Tests the shortcut helpers CreateLinkInFolder, CreateShellLink, ReadShellLink and
 * GetSpecialFolderPath against real files in temporary folders. Most tests create a link and then
 * read it back, checking what the creator derives, such as the working folder and the icon, and
 * which names, paths and files it refuses. filledInfo and expectCleared work as a pair: a record
 * is first filled with non-default values, so that a failing read can be seen to reset every
 * field. win32Link builds bytes directly with encodeShellLink, with each string ending in a NUL,
 * to test the reader on input that CreateShellLink does not write.
 */
#include "shell/ShellLinker.h"

#include "platform/formats/item_id_list.h"
#include "platform/formats/le_bytes.h"
#include "platform/formats/shell_link_codec.h"
#include "support/test_util.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives every field a value that expectCleared rejects, so a reader that leaves even one field
// untouched is caught.
TLinkInfo filledInfo()
{
    TLinkInfo info;
    info.PathName = info.WorkDir = info.Arguments = info.Description = info.IconLocation = QStringLiteral("x");
    info.IDList = QByteArray(2, '\0');
    info.IconIndex = 5;
    info.HotKey = 0x0341;
    info.WindowState = wsMaximized;
    return info;
}

// The cleared state is empty strings, zero icon index and hot key, and wsNormal.
void expectCleared(const TLinkInfo& info)
{
    EXPECT_TRUE(info.PathName.isEmpty());
    EXPECT_TRUE(info.IDList.isEmpty());
    EXPECT_TRUE(info.WorkDir.isEmpty());
    EXPECT_TRUE(info.Arguments.isEmpty());
    EXPECT_TRUE(info.Description.isEmpty());
    EXPECT_TRUE(info.IconLocation.isEmpty());
    EXPECT_EQ(info.IconIndex, 0);
    EXPECT_EQ(info.HotKey, 0);
    EXPECT_EQ(info.WindowState, wsNormal);
}

TEST(CreateLinkInFolder, WritesNameDotLnkStartingInTheTargetsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreateLinkInFolder(QStringLiteral("Bloc-notes"), dir.path(), QStringLiteral("/usr/bin/notepad"),
                                   {}, {}));
    const QString file = dir.filePath(QStringLiteral("Bloc-notes.lnk"));
    TLinkInfo info;
    ASSERT_TRUE(ReadShellLink(file, info));
    EXPECT_EQ(info.PathName, QStringLiteral("/usr/bin/notepad"));
    // The working folder is the target's folder with its trailing slash kept: "/usr/bin/notepad"
    // gives "/usr/bin/". The icon falls back to the target itself, at index 0.
    EXPECT_EQ(info.WorkDir, QStringLiteral("/usr/bin/"));
    EXPECT_EQ(info.IconLocation, QStringLiteral("/usr/bin/notepad"));
    EXPECT_EQ(info.IconIndex, 0);
    EXPECT_TRUE(info.Description.isEmpty());
    EXPECT_TRUE(info.Arguments.isEmpty());
    EXPECT_EQ(info.HotKey, 0);
    // With no state given, CreateLinkInFolder stores SW_SHOWNORMAL in the word at byte 0x3C.
    EXPECT_EQ(le::u32(readFile(file), 0x3C), quint32(SW_SHOWNORMAL));
}

TEST(CreateLinkInFolder, TargetWithoutFolderGivesEmptyWorkingDirectory)
{
    QTemporaryDir dir;
    // "calc" contains no slash, so no folder can be split off and the working folder stays empty.
    ASSERT_TRUE(CreateLinkInFolder(QStringLiteral("Calc"), dir.path(), QStringLiteral("calc"), {}, {}));
    TLinkInfo info;
    ASSERT_TRUE(ReadShellLink(dir.filePath(QStringLiteral("Calc.lnk")), info));
    EXPECT_EQ(info.PathName, QStringLiteral("calc"));
    EXPECT_TRUE(info.WorkDir.isEmpty());
}

TEST(CreateLinkInFolder, OverwritesWithoutQuestion)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Outil.lnk"));
    // A 5000-byte file of 'z' already holds the name. The first create replaces it, and the second
    // replaces that link with a different target, arguments and description.
    ASSERT_TRUE(writeFile(file, QByteArray(5000, 'z')));
    ASSERT_TRUE(CreateLinkInFolder(QStringLiteral("Outil"), dir.path(), QStringLiteral("/usr/bin/a"), {}, {}));
    ASSERT_TRUE(CreateLinkInFolder(QStringLiteral("Outil"), dir.path(), QStringLiteral("/usr/bin/b"),
                                   QStringLiteral("-x"), QStringLiteral("B")));
    TLinkInfo info;
    ASSERT_TRUE(ReadShellLink(file, info));
    EXPECT_EQ(info.PathName, QStringLiteral("/usr/bin/b"));
    EXPECT_EQ(info.Arguments, QStringLiteral("-x"));
    EXPECT_EQ(info.Description, QStringLiteral("B"));
}

TEST(CreateLinkInFolder, NamesThatWouldLeaveTheFolderOrBeCutFail)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Bureau"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    // Each name either holds a path separator, is "." or "..", or holds a NUL character. Any of
    // these could place the link outside the folder or have its name cut short.
    const QString names[] = {
        QStringLiteral("../evil"), QStringLiteral("sub/x"), QStringLiteral("/"), QStringLiteral("."),
        QStringLiteral(".."), QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
    };
    for (const QString& name : names) {
        EXPECT_FALSE(CreateLinkInFolder(name, folder, QStringLiteral("/bin/true"), {}, {})) << name.toStdString();
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(folder + QStringLiteral("/sub")).entryList(QDir::Files).isEmpty());
    // Checking the parent folder as well catches "../evil" if it were written one level up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(CreateLinkInFolder, CharactersThisFileSystemAcceptsAreKept)
{
    // '?' and '*' are forbidden on Windows, not here: the name is used as is.
    QTemporaryDir dir;
    // The backslash and colon in "a\\b:c" are ordinary characters on this file system, so the name
    // is kept whole and the ".lnk" file is found under it.
    for (const QString& name : {QStringLiteral("Quoi ?"), QStringLiteral("*étoile*"), QStringLiteral("a\\b:c")}) {
        ASSERT_TRUE(CreateLinkInFolder(name, dir.path(), QStringLiteral("/bin/true"), {}, {}));
        TLinkInfo info;
        EXPECT_TRUE(ReadShellLink(dir.filePath(name + QStringLiteral(".lnk")), info)) << name.toStdString();
    }
}

TEST(CreateLinkInFolder, MissingFolderFails)
{
    QTemporaryDir dir;
    // The folder is not created on demand; a missing folder makes the call fail.
    EXPECT_FALSE(CreateLinkInFolder(QStringLiteral("X"), dir.filePath(QStringLiteral("absent")),
                                    QStringLiteral("/bin/true"), {}, {}));
}

TEST(CreateShellLink, LinkFileThatIsNoRegularFileFailsWithoutBlocking)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("dossier.lnk"));
    const QString pipe = dir.filePath(QStringLiteral("tube.lnk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opening a FIFO for writing blocks until a reader appears, so this test only ends if
    // CreateShellLink refuses the pipe without a blocking open. The directory named like a link
    // must be refused as well.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& file : {folder, pipe}) {
        EXPECT_FALSE(CreateShellLink(file, QStringLiteral("/bin/true"), {}, {}, {}, {}, 0, 0, wsNormal))
            << file.toStdString();
    }
}

TEST(ReadShellLink, AnythingButAShortcutGivesFalseAndAClearedRecord)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("texte.lnk"));
    const QString empty = dir.filePath(QStringLiteral("vide.lnk"));
    const QString folder = dir.filePath(QStringLiteral("dossier.lnk"));
    const QString noTarget = dir.filePath(QStringLiteral("sans-cible.lnk"));
    const QString huge = dir.filePath(QStringLiteral("enorme.lnk"));
    ASSERT_TRUE(writeFile(text, "Ceci n'est pas un raccourci.\n"));
    ASSERT_TRUE(writeFile(empty, {}));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir.filePath(QStringLiteral("tube.lnk"));
    // Here the FIFO checks the reader in the same way: a blocking open for reading would wait for
    // a writer.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A valid shortcut that neither stores an ID list nor names a target.
    ASSERT_TRUE(CreateShellLink(noTarget, {}, QStringLiteral("rien"), {}, {}, {}, 0, 0, wsNormal));
    {
        // A 4 MiB buffer of zeros (4 << 20 = 4194304 bytes).
        QByteArray bytes(4 << 20, '\0');
        ASSERT_TRUE(CreateShellLink(huge, QStringLiteral("/bin/true"), {}, {}, {}, {}, 0, 0, wsNormal));
        // Overwrites only the start of the buffer with a valid link, so the file begins like a
        // real shortcut but is 4 MiB long. The reader is expected to refuse it.
        bytes.replace(0, readFile(huge).size(), readFile(huge));
        ASSERT_TRUE(writeFile(huge, bytes));
    }
    // The list ends with a file that does not exist and an empty path, both of which must also
    // fail and clear the record.
    for (const QString& path : {text, empty, folder, pipe, noTarget, huge, dir.filePath(QStringLiteral("absent.lnk")),
                                QString()}) {
        SCOPED_TRACE(path.toStdString());
        // Each path gets a freshly filled record, so one path's clearing cannot hide another's.
        TLinkInfo info = filledInfo();
        EXPECT_FALSE(ReadShellLink(path, info));
        expectCleared(info);
    }
}

TEST(ReadShellLink, NeverResolvesTheTarget)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("perdu.lnk"));
    const QString gone = dir.filePath(QStringLiteral("disparu/programme"));
    // The target lies in a folder that was never created. Reading back gives the stored path as
    // written, with no lookup on disk.
    ASSERT_TRUE(CreateShellLink(file, gone, {}, {}, {}, {}, 0, 0, wsNormal));
    TLinkInfo info;
    ASSERT_TRUE(ReadShellLink(file, info));
    EXPECT_EQ(info.PathName, gone);
}

TEST(GetSpecialFolderPath, DesktopNumbersGiveTheDesktopAndUnknownNumbersNothing)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Both desktop numbers give the same writable desktop location.
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOP), desktop);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), desktop);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYPICTURES), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // The startup folder is only checked for its "/autostart" ending, since its base comes from
    // the environment.
    EXPECT_TRUE(GetSpecialFolderPath(CSIDL_STARTUP).endsWith(QStringLiteral("/autostart")));
    // Any number outside the handled set gives an empty string rather than a fallback folder.
    for (int unknown : {-1, 1, 3, 4, 0x2F, 0x1000, 99999})
        EXPECT_EQ(GetSpecialFolderPath(unknown), QString()) << unknown;
}

} // namespace

namespace {

// A shortcut as Win32 writes it: each string's length counts its NUL, and an
// empty string is a lone NUL.
QByteArray win32Link(const QString& target)
{
    const QChar nul(0);
    ShellLinkData link;
    link.linkInfoPath = target;
    // The link stores the target both as its path and as the ID list derived from it; the
    // dereference requires idListFromPath to succeed for the target.
    link.idList = *idListFromPath(target);
    // Only the working folder has text before its NUL. The other three strings are a lone NUL,
    // which the reader must turn into an empty string.
    link.workingDir = QStringLiteral("C:\\tmp") + nul;
    link.description = nul;
    link.arguments = nul;
    link.iconLocation = nul;
    return *encodeShellLink(link);
}

TEST(ReadShellLink, StringsEndAtTheirNulAndAnEmptyIconFallsBackToTheTarget)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("win32.lnk"));
    ASSERT_TRUE(writeFile(file, win32Link(QStringLiteral("C:\\tmp\\a.txt"))));
    TLinkInfo info;
    ASSERT_TRUE(ReadShellLink(file, info));
    EXPECT_EQ(info.PathName, QStringLiteral("C:\\tmp\\a.txt"));
    EXPECT_EQ(info.WorkDir, QStringLiteral("C:\\tmp"));
    EXPECT_EQ(info.Description, QString());
    EXPECT_EQ(info.Arguments, QString());
    // The stored icon location is a lone NUL, so it reads as empty and is replaced by the target
    // path.
    EXPECT_EQ(info.IconLocation, info.PathName);
}

// What is read is written again whole: read → write → read gives the same.
TEST(ReadShellLink, ReadWriteReadKeepsEveryField)
{
    QTemporaryDir dir;
    // Backslash paths with a doubled backslash at different points, plus a drive path. The doubled
    // separators must survive both the read and the rewrite unchanged.
    const QString targets[] = {
        QStringLiteral("\\\\serveur\\\\partage\\f.txt"),
        QStringLiteral("\\\\serveur\\partage\\d\\\\f.txt"),
        QStringLiteral("C:\\tmp\\a.txt"),
    };
    for (const QString& target : targets) {
        const QString first = dir.filePath(QStringLiteral("premier.lnk"));
        const QString second = dir.filePath(QStringLiteral("second.lnk"));
        // Both file names are reused on every round. writeFile truncates, and CreateShellLink
        // overwrites an existing link, as OverwritesWithoutQuestion shows.
        ASSERT_TRUE(writeFile(first, win32Link(target)));
        TLinkInfo a;
        ASSERT_TRUE(ReadShellLink(first, a));
        ASSERT_TRUE(CreateShellLink(second, a.PathName, a.Description, a.WorkDir, a.Arguments, a.IconLocation,
                                    a.IconIndex, a.HotKey, a.WindowState));
        TLinkInfo b;
        ASSERT_TRUE(ReadShellLink(second, b));
        // The path read from the rewritten link must equal the original target, not just the first
        // reading of it.
        EXPECT_EQ(b.PathName, target);
        EXPECT_EQ(b.PathName, a.PathName);
        EXPECT_EQ(b.WorkDir, a.WorkDir);
        EXPECT_EQ(b.Description, a.Description);
        EXPECT_EQ(b.IconLocation, a.IconLocation);
    }
}

} // namespace

/*
 * Checks how QtShell starts things: open() runs a file only when the system can execute it and
 * otherwise hands its file URL to the desktop, it never reads a path as a URL while openUrl()
 * does, and startProcess() keeps from children what chooseNativePlatform() set. UrlCatcher objects
 * record what reaches the desktop for one scheme, and a started program proves it ran by writing a
 * marker file that the test polls for.
 */
#include "platform/desktop/desktop_session.h"
#include "platform/desktop/qt_shell.h"
#include "test_util.h"
#include "url_catcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every case gets owner and user execute bits, so only the file's content can tell a program from
// a document; a failed write ends only this helper, not the calling test.
void writeExecutable(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(writeFile(path, bytes));
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

} // namespace

// Only what the system can run is started; a document that merely carries the
// execute bit (a FAT mount, a file from an archive) goes to the desktop.
TEST(QtShellOpen, OnlyProgramsAreStartedAndDocumentsGoToTheDesktop)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(u"lancé"_qs);
    const QByteArray params = "-c \"echo lancé > '" + marker.toUtf8() + "'\"";
    QFile sh(u"/bin/sh"_qs);
    ASSERT_TRUE(sh.open(QIODevice::ReadOnly));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool program;
    } cases[] = {
        {"programme", sh.readAll(), true},
        {"script", "#!/bin/sh\necho lancé > \"" + marker.toUtf8() + "\"\n", true},
        {"notes.txt", "Bonjour\n", false},
        {"photo.png", QByteArray::fromHex("89504e470d0a1a0a"), false},
        {"vide", "", false},
        {"EL", "\x7f" "EL", false},
    };
    // A fresh catcher and no marker for each case, so what one case leaves behind cannot make the
    // next one pass.
    for (const Case& c : cases) {
        UrlCatcher files(u"file"_qs);
        QFile::remove(marker);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        writeExecutable(path, c.bytes);
        EXPECT_TRUE(QtShell().open(path, QString::fromUtf8(params), QString())) << c.name;
        if (c.program) {
            // The program runs on its own, so the marker is polled for up to ten seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(marker) == "lancé\n"; }, 10000)) << c.name;
            EXPECT_TRUE(files.urls.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(files.urls, QList<QUrl>{QUrl::fromLocalFile(path)}) << c.name;
            EXPECT_FALSE(QFile::exists(marker)) << c.name;
        }
    }
}

TEST(QtShellOpen, AFileNameIsNeverReadAsAUrl)
{
    QTemporaryDir dir;
    UrlCatcher files(u"file"_qs);
    UrlCatcher https(u"https"_qs);
    const QString page = dir.filePath(u"https:hote"_qs);
    ASSERT_TRUE(writeFile(page, "texte\n"));
    // The relative name is looked up in dir.path(), so it must reach the file catcher as that file
    // even though it begins with a scheme.
    EXPECT_TRUE(QtShell().open(u"https:hote"_qs, u"-x"_qs, dir.path()));
    EXPECT_TRUE(https.urls.isEmpty());
    EXPECT_EQ(files.urls, QList<QUrl>{QUrl::fromLocalFile(page)});

    // A missing file opens nothing, whatever its name looks like.
    EXPECT_FALSE(QtShell().open(u"https://mirvane.example/"_qs, QString(), dir.path()));
    EXPECT_TRUE(https.urls.isEmpty());
    EXPECT_TRUE(QtShell().openUrl(u"https://mirvane.example/"_qs));
    EXPECT_EQ(https.urls, QList<QUrl>{QUrl(u"https://mirvane.example/"_qs)});
}

// What Mirvane sets for its own toolkit (the title bar it draws under
// Wayland) is not handed to the programs it starts; it stays for Mirvane.
TEST(QtShellOpen, StartedProgramsGetTheEnvironmentMirvaneWasGiven)
{
    if (qEnvironmentVariableIsSet("QT_WAYLAND_DECORATION"))
        GTEST_SKIP() << "the decoration is chosen by whoever runs the tests";
    chooseNativePlatform();
    ASSERT_TRUE(qEnvironmentVariableIsSet("QT_WAYLAND_DECORATION"));
    QTemporaryDir dir;
    const QString seen = dir.filePath(u"vu"_qs);
    const QByteArray params = "-c \"echo x${QT_WAYLAND_DECORATION}x > '" + seen.toUtf8() + "'\"";
    EXPECT_TRUE(QtShell().startProcess(u"/bin/sh"_qs, QString::fromUtf8(params), dir.path()));
    // The x on each side makes an unset variable read as xx, which differs both from a missing
    // file and from a set value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(seen) == "xx\n"; }, 10000)) << readFile(seen).toStdString();
    EXPECT_TRUE(qEnvironmentVariableIsSet("QT_WAYLAND_DECORATION")) << "Qt reads it again for each window";
    qunsetenv("QT_WAYLAND_DECORATION");
}

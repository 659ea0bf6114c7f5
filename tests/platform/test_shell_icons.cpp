#include "platform/desktop/qt_shell.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "test_util.h"

// A picture file chosen as the icon of many buttons is read once, and read
// again when it changed on disk.
TEST(QtShellIconTest, PictureFileIsReadOnceUntilItChanges)
{
    QTemporaryDir dir;
    const QString icon = dir.filePath(u"pastille.png"_qs);
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(QColor(10, 160, 30));
    ASSERT_TRUE(green.save(icon));

    QtShell shell;
    const QIcon first = shell.associatedIcon(icon);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(shell.associatedIcon(icon).cacheKey(), first.cacheKey());

    QImage red(24, 24, QImage::Format_ARGB32); // another size: a new stamp even within one clock tick
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(icon));
    const QIcon changed = shell.associatedIcon(icon);
    EXPECT_NE(changed.cacheKey(), first.cacheKey());
    EXPECT_EQ(changed.pixmap(QSize(24, 24)).toImage().pixelColor(5, 5), QColor(Qt::red));

    // A file that is no picture any more gives the file's own icon, not the old picture.
    ASSERT_TRUE(writeFile(icon, "plus une image"));
    EXPECT_NE(shell.associatedIcon(icon).cacheKey(), changed.cacheKey());
}

// The theme is searched once a file type: files of one type share one icon
// (and so buttons share one glyph); other types, programs and folders have
// their own, and a missing file has none.
TEST(QtShellIconTest, FilesOfOneTypeShareOneIcon)
{
    QTemporaryDir dir;
    const QString notes = dir.filePath(u"notes.txt"_qs), list = dir.filePath(u"liste.txt"_qs);
    const QString script = dir.filePath(u"outil"_qs), folder = dir.filePath(u"dossier"_qs);
    ASSERT_TRUE(writeFile(notes, "a") && writeFile(list, "b") && writeFile(script, "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(folder));

    QtShell shell;
    const qint64 text = shell.fileIcon(notes).cacheKey();
    EXPECT_EQ(shell.fileIcon(list).cacheKey(), text);
    EXPECT_NE(shell.fileIcon(folder).cacheKey(), text);
    EXPECT_NE(shell.fileIcon(script).cacheKey(), text);
    EXPECT_NE(shell.fileIcon(script).cacheKey(), shell.fileIcon(folder).cacheKey());
    EXPECT_TRUE(shell.fileIcon(dir.filePath(u"disparu.txt"_qs)).isNull());
}

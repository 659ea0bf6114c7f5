#include "platform/shell_qt.h"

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

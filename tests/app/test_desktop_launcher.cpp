#include "form_fixture.h"

#include "platform/desktop/qt_shell.h"

#include <QTest>

// A launcher of the desktop, dropped on the board, runs through the real
// shell: the button shows the entry's icon and a click starts its command.
TEST_F(FormTest, DesktopEntryButtonShowsItsIconAndLaunches)
{
    QtShell realShell;
    const QString icon = path(u"pastille.png"_qs);
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(QColor(10, 160, 30));
    ASSERT_TRUE(picture.save(icon));
    const QString marker = path(u"lance"_qs);
    const QString entry = path(u"outil.desktop"_qs);
    ASSERT_TRUE(writeFile(entry, "[Desktop Entry]\nType=Application\nName=Outil\nIcon=" + icon.toUtf8() +
                                     "\nExec=/bin/sh -c \"pwd > '" + marker.toUtf8() + "'\"\nPath=" +
                                     dir.path().toUtf8() + "\n"));

    form = std::make_unique<TForm1>(Services{&realShell, &dialogs, &screen, &tray, &hotKey});
    form->Hideafterlaunch1->setChecked(false);
    form->AddButtonForFile(entry);
    TbspRunAppBtn* button = ButtonSlots.at(1);
    ASSERT_EQ(button->Glyph().size(), QSize(33, 33));
    EXPECT_EQ(button->Glyph().toImage().pixelColor(16, 16), QColor(10, 160, 30));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readFile(marker).isEmpty(); }, 10000));
    EXPECT_EQ(readFile(marker).trimmed(), QFileInfo(dir.path()).canonicalFilePath().toUtf8());
}

/*
 * Checks the tray behaviour through FakeTrayIcon, whose available flag and press and doubleClick
 * calls let the tests stand in for a notification area. Hiding goes to the tray or falls back to
 * minimizing, minimizing hides only when both minimizeToTray and the area are there, presses open
 * the popup menu, and the tooltip follows the hint. The real QtTrayIcon and the bundled
 * application icon are checked under the offscreen platform, which offers no notification area.
 */
#include "platform/desktop/qt_tray_icon.h"
#include "platform/desktop/tray_icon.h"
#include "platform/fakes/fake_tray_icon.h"
#include "platform/kit/app_icon.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        window.show();
        tray.setPopupMenu(&menu);
        menu.addAction(QStringLiteral("Mirvane"));
    }

    // Long enough for a pending left press to have opened the menu.
    static void waitPastDoubleClick() { QTest::qWait(QApplication::doubleClickInterval() + 100); }

    QWidget window;
    QMenu menu;
    // Declared after window and menu, so it is built after both and destroyed before them, while
    // both still exist.
    FakeTrayIcon tray{&window};
};

} // namespace

TEST_F(TrayIconTest, HideAndShowGoThroughTheTrayWhenThereIsOne)
{
    tray.HideToTray();
    EXPECT_FALSE(window.isVisible());
    tray.ShowFromTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(TrayIconTest, WithoutANotificationAreaHidingMinimizesInstead)
{
    tray.available = false;
    tray.HideToTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    tray.ShowFromTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(TrayIconTest, MinimizingHidesOnlyWithMinimizeToTrayAndANotificationArea)
{
    struct Case {
        bool minimizeToTray, available, hidden;
    } cases[] = {
        {true, true, true},
        {false, true, false},
        {true, false, false},
    };
    for (const Case& c : cases) {
        tray.setMinimizeToTray(c.minimizeToTray);
        tray.available = c.available;
        window.showMinimized();
        QApplication::processEvents();
        QApplication::processEvents();
        // Hidden is read as not visible, while minimized must hold in every case, so hiding to the
        // tray keeps the minimized state until ShowFromTray clears it for the next case.
        EXPECT_EQ(!window.isVisible(), c.hidden) << c.minimizeToTray << c.available;
        EXPECT_TRUE(window.isMinimized()) << c.minimizeToTray << c.available;

        tray.ShowFromTray();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
    }
}

TEST_F(TrayIconTest, RightPressOpensTheMenuAtThePointerRunningItsPopupHandler)
{
    QSignalSpy aboutToShow(&menu, &QMenu::aboutToShow);
    tray.press(Qt::RightButton, QPoint(40, 30));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(aboutToShow.count(), 1);
    EXPECT_EQ(menu.pos(), QPoint(40, 30));
}

TEST_F(TrayIconTest, LeftPressOpensTheMenuOnlyWithLeftPopup)
{
    // Without left popup, a left press must not open the menu, even after the double-click
    // interval, when a delayed opening would already have fired.
    tray.press(Qt::LeftButton);
    waitPastDoubleClick();
    EXPECT_FALSE(menu.isVisible());

    tray.setLeftPopup(true);
    tray.press(Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
}

TEST_F(TrayIconTest, DoubleClickRunsItsHandlerWithoutOpeningTheMenu)
{
    int doubleClicks = 0;
    tray.OnDblClick = [&] { ++doubleClicks; };
    tray.setLeftPopup(true);
    // A press followed by a double click must cancel the pending menu opening; the wait afterwards
    // gives a timer that was wrongly kept time to fire.
    tray.press(Qt::LeftButton);
    tray.doubleClick();
    waitPastDoubleClick();
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(TrayIconTest, TheTooltipIsTheHintCutTo127Characters)
{
    tray.setHint(QString(200, QLatin1Char('x')));
    // 200 characters in and 127 out: a longer hint is cut, a shorter one passes unchanged, and
    // turning setShowHint off empties the tooltip.
    EXPECT_EQ(tray.toolTip(), QString(127, QLatin1Char('x')));
    tray.setHint(QStringLiteral("Mirvane"));
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Mirvane"));
    tray.setShowHint(false);
    EXPECT_EQ(tray.toolTip(), QString());
}

// Offscreen has no notification area: the real tray must fall back to the
// taskbar rather than leave the window unreachable.
TEST(QtTrayIcon, WithoutANotificationAreaHidingMinimizes)
{
    QWidget window;
    window.show();
    QtTrayIcon tray(&window);
    tray.setIcon(mirvaneIcon());
    tray.setHint(QStringLiteral("Mirvane"));
    ASSERT_FALSE(tray.hostAvailable());
    tray.HideToTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
}

TEST(AppIcon, Is32By32With16ColoursAtMost)
{
    const QIcon icon = mirvaneIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    QImage file(QStringLiteral(":/mirvane/mirvane.png"));
    // The resource itself must be an indexed 8-bit image of 32 by 32 with at most 16 palette
    // entries, not just an icon that scales to that size.
    ASSERT_EQ(file.format(), QImage::Format_Indexed8);
    EXPECT_LE(file.colorCount(), 16);
    EXPECT_EQ(file.size(), QSize(32, 32));
}

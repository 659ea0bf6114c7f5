/*
 * Tests geometry over Monitor values, each holding a device rectangle in physical pixels, a pixel
 * ratio and a logical rectangle derived from them. It covers point conversion both ways, finding
 * the monitor under or nearest a point in either space, the primary monitor and desktop bounds. It
 * also checks keeping a square inside a monitor and mapping logical rectangles to the device
 * pixels they cover. The last test grabs from a FakeScreen, which reads from a picture and gives
 * black outside its layout's monitors.
 */
#include "platform/desktop/monitor_layout.h"
#include "platform/desktop/screen.h"
#include "platform/fakes/fake_screen.h"

#include <gtest/gtest.h>

namespace {

// Three monitors of different sizes and ratios, the primary not at the left:
// "gauche" at the left and lower down, "centre" (primary) at the top, "bas"
// under it. The device desktop has holes at the top left and bottom right.
Monitors threeMonitors()
{
    // The device rectangles span x 0–1279 and y 200–1223 for gauche, x 1280–3199 and y 0–1079 for
    // centre, and x 1280–2303 and y 1080–1847 for bas, which is where the 3200 by 1848 bounds come
    // from.
    return {monitorFromDevice(QStringLiteral("gauche"), QRect(0, 200, 1280, 1024), 1),
            monitorFromDevice(QStringLiteral("centre"), QRect(1280, 0, 1920, 1080), 1.5, true),
            monitorFromDevice(QStringLiteral("bas"), QRect(1280, 1080, 1024, 768), 2)};
}

std::string nameAt(const Monitor* monitor)
{
    // A null monitor prints as "(none)", so a failed lookup still reads in the failure message.
    return monitor ? monitor->name.toStdString() : "(none)";
}

} // namespace

TEST(MonitorLayout, LogicalGeometryKeepsTheTopLeftAndDividesTheSize)
{
    struct Row {
        QRect device;
        qreal ratio;
        QRect logical;
    };
    // The top-left is kept and the size is divided by the ratio and rounded: 640 / 1.5 = 426.67
    // gives 427, and 1024 / 1.25 = 819.2 gives 819.
    const Row rows[] = {
        {{0, 0, 640, 480}, 1, {0, 0, 640, 480}},
        {{0, 0, 800, 600}, 2, {0, 0, 400, 300}},
        {{800, 0, 640, 480}, 1.5, {800, 0, 427, 320}},
        {{1280, 0, 1920, 1080}, 1.5, {1280, 0, 1280, 720}},
        {{0, 768, 1280, 1024}, 1.25, {0, 768, 1024, 819}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(monitorFromDevice({}, row.device, row.ratio).logical, row.logical) << row.ratio;
}

TEST(MonitorLayout, LogicalAndDevicePointsMapThroughTheirMonitor)
{
    const Monitors monitors = threeMonitors();
    struct Row {
        int monitor;
        QPointF logical;
        QPoint device;
    };
    // Offsets from the monitor's top-left are scaled by its ratio: on centre, (1282, 2) is (2, 2)
    // in, times 1.5 gives (3, 3), so (1283, 3); on bas, (1791, 1463) is (511, 383) in, times 2
    // gives (2302, 1846).
    const Row rows[] = {
        {0, {0, 200}, {0, 200}},
        {0, {1279, 1223}, {1279, 1223}},
        {1, {1280, 0}, {1280, 0}},
        {1, {1282, 2}, {1283, 3}}, // 1.5 device pixels per logical one
        {1, {1280 + 200.0 / 1.5, 100.0 / 1.5}, {1480, 100}},
        {1, {2559 + 1 / 3.0, 719 + 1 / 3.0}, {3199, 1079}},
        {2, {1280, 1080}, {1280, 1080}},
        {2, {1280.5, 1080.5}, {1281, 1081}},
        {2, {1791, 1463}, {2302, 1846}},
    };
    for (const Row& row : rows) {
        const Monitor& monitor = monitors[row.monitor];
        EXPECT_EQ(toDevice(monitor, row.logical), row.device) << monitor.name.toStdString();
        const QPointF back = toLogical(monitor, row.device);
        EXPECT_NEAR(back.x(), row.logical.x(), 1e-9) << monitor.name.toStdString();
        EXPECT_NEAR(back.y(), row.logical.y(), 1e-9) << monitor.name.toStdString();
    }
}

TEST(MonitorLayout, EveryDevicePixelComesBackFromItsLogicalPoint)
{
    // Every pixel of an odd-sized monitor at a non-zero origin must survive the round trip at each
    // ratio, so rounding in toDevice undoes toLogical exactly; ASSERT stops at the first miss
    // rather than printing thousands.
    for (qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        const Monitor monitor = monitorFromDevice({}, QRect(640, 120, 301, 203), ratio);
        for (int y = monitor.device.top(); y <= monitor.device.bottom(); ++y)
            for (int x = monitor.device.left(); x <= monitor.device.right(); ++x)
                ASSERT_EQ(toDevice(monitor, toLogical(monitor, {x, y})), QPoint(x, y)) << ratio;
    }
}

TEST(MonitorLayout, MonitorLookupTakesTheMonitorUnderThePointElseTheNearest)
{
    const Monitors monitors = threeMonitors();
    struct Row {
        QPoint device;
        std::string monitor;
    };
    // Points in a hole go to the nearest monitor: (2500, 1500) is 197 right of bas but 421 below
    // centre, and (1279, 100) is one pixel left of centre but 100 above gauche.
    const Row deviceRows[] = {
        {{0, 200}, "gauche"},     {{1279, 1223}, "gauche"}, {{1280, 0}, "centre"},
        {{3199, 1079}, "centre"}, {{1280, 1080}, "bas"},    {{2303, 1847}, "bas"},
        {{100, 100}, "gauche"},   // the hole at the top left
        {{2500, 1500}, "bas"},    // the hole at the bottom right
        {{1279, 100}, "centre"},
    };
    for (const Row& row : deviceRows)
        EXPECT_EQ(nameAt(monitorAtDevice(monitors, row.device)), row.monitor) << row.device.x() << "," << row.device.y();

    // Logically "centre" ends at y 720 and "bas" starts at 1080: a hole between.
    struct LogicalRow {
        QPointF logical;
        std::string monitor;
    };
    // Logical rectangles can leave gaps the device ones lack: (1400, 800) is 80 below centre's
    // logical bottom at 720 but 280 above bas, so centre is taken.
    const LogicalRow logicalRows[] = {
        {{1400, 700}, "centre"}, {{1400, 800}, "centre"}, {{1400, 1000}, "bas"}, {{1300, 800}, "gauche"},
        {{1790, 1400}, "bas"},   {{600, 600}, "gauche"},  {{2559.9, 0}, "centre"},
    };
    for (const LogicalRow& row : logicalRows)
        EXPECT_EQ(nameAt(monitorAtLogical(monitors, row.logical)), row.monitor) << row.logical.x() << "," << row.logical.y();

    EXPECT_EQ(nameAt(primaryMonitor(monitors)), "centre");
    // With no monitor marked primary, the answer is gauche, the first in the list.
    Monitors noPrimary = monitors;
    noPrimary[1].primary = false;
    EXPECT_EQ(nameAt(primaryMonitor(noPrimary)), "gauche");
    EXPECT_EQ(primaryMonitor({}), nullptr);
    EXPECT_EQ(monitorAtDevice({}, {0, 0}), nullptr);
    EXPECT_EQ(desktopBounds(monitors), QRect(0, 0, 3200, 1848));
    EXPECT_TRUE(desktopBounds({}).isEmpty());
}

TEST(MonitorLayout, SquareIsKeptInsideTheMonitorUnderTheCursor)
{
    const Monitors monitors = threeMonitors();
    struct Row {
        QPoint cursor;
        int side;
        QRect square;
    };
    // The square is moved, not shrunk, into the device rectangle: at (1270, 1200) with side 200 on
    // gauche, the right edge 1280 gives x 1080 and the bottom edge 1224 gives y 1024; a square
    // larger than its monitor is put at the monitor's top-left.
    const Row rows[] = {
        {{100, 300}, 200, {100, 300, 200, 200}},
        {{1270, 1200}, 200, {1080, 1024, 200, 200}}, // right and bottom edges of "gauche"
        {{1279, 1223}, 20, {1260, 1204, 20, 20}},
        {{3190, 10}, 100, {3100, 10, 100, 100}},
        {{1280, 1079}, 200, {1280, 880, 200, 200}}, // on the bottom row of "centre": stays there
        {{1290, 1840}, 50, {1290, 1798, 50, 50}},
        {{2303, 1080}, 400, {1904, 1080, 400, 400}},
        {{0, 0}, 50, {0, 200, 50, 50}},              // in the hole: onto the nearest monitor
        {{600, 700}, 2000, {0, 200, 2000, 2000}},    // larger than its monitor: the top-left inside
    };
    for (const Row& row : rows) {
        const Monitor* monitor = monitorAtDevice(monitors, row.cursor);
        ASSERT_NE(monitor, nullptr);
        EXPECT_EQ(keptInside(QRect(row.cursor, QSize(row.side, row.side)), monitor->device), row.square)
            << row.cursor.x() << "," << row.cursor.y();
    }
}

TEST(MonitorLayout, WindowFramesAndRegionsMapToTheDevicePixelsTheyCover)
{
    const Monitors monitors = threeMonitors();
    // The monitor is chosen by the logical rectangle and its offsets are scaled: on centre, (20,
    // 100) times 1.5 gives (1310, 150) and 217 times 1.5 = 325.5 rounds to 326; with no monitors
    // the rectangle is returned as given.
    EXPECT_EQ(deviceRect(monitors, QRect(1300, 100, 217, 288)), QRect(1310, 150, 326, 432));
    EXPECT_EQ(deviceRect(monitors, QRect(10, 300, 217, 288)), QRect(10, 300, 217, 288));
    EXPECT_EQ(deviceRect(monitors, QRect(1290, 1090, 100, 50)), QRect(1300, 1100, 200, 100));
    EXPECT_EQ(deviceRect({}, QRect(1, 2, 3, 4)), QRect(1, 2, 3, 4));

    struct Row {
        QRect logical;
        qreal ratio;
        QRect device;
    };
    // Edges round outward: (133, 0, 1, 1) at 1.5 spans 199.5 to 201, so 199 with width 2, and (1,
    // 1, 3, 3) at 1.25 spans 1.25 to 5, so 1 with width 4.
    const Row rows[] = {
        {{133, 0, 1, 1}, 1.5, {199, 0, 2, 2}}, {{10, 20, 30, 40}, 2, {20, 40, 60, 80}},
        {{10, 20, 30, 40}, 1, {10, 20, 30, 40}}, {{1, 1, 3, 3}, 1.25, {1, 1, 4, 4}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(deviceCover(row.logical, row.ratio), row.device) << row.ratio;

    // Repainting the logical cover of device pixels repaints at least those pixels.
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0})
        for (int x = 0; x < 12; ++x)
            for (int w = 1; w < 5; ++w) {
                const QRect device(x, 2 * x, w, w + 1);
                EXPECT_TRUE(deviceCover(logicalCover(device, ratio), ratio).contains(device)) << ratio;
            }
}

TEST(MonitorLayout, FakeScreenGivesBlackOffTheMonitors)
{
    // Once a layout is set, size no longer follows the 40 by 30 picture.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    FakeScreen screen(picture);
    EXPECT_EQ(screen.size(), QSize(40, 30));
    screen.layout = {monitorFromDevice("a", QRect(0, 10, 20, 20), 1), monitorFromDevice("b", QRect(20, 0, 20, 20), 2, true)};
    EXPECT_EQ(screen.size(), QSize(20, 20));
    // The grab is in device pixels: grabbed column x is device column x + 10, so pixels with x <
    // 10 and y < 10 fall in the hole above "a" and left of "b", and come out black.
    const QImage grabbed = screen.grab(QRect(10, 0, 20, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool onMonitor = x >= 10 || y >= 10;
            ASSERT_EQ(grabbed.pixel(x, y), onMonitor ? qRgb(10, 200, 30) : qRgb(0, 0, 0)) << x << "," << y;
        }
}

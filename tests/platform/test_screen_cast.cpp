/*
 * Tests the pure helpers behind screen casting: turning a raw frame in any of eight byte orders
 * into an opaque QImage, refusing data too short for the frame, choosing which monitor a stream
 * shows, mapping frame points and areas onto a monitor's device pixels, and keeping the restore
 * token in a file only its owner can read.
 */
#include "platform/desktop/wayland/cast_frame.h"
#include "platform/desktop/wayland/cast_token.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 2x2 frame in `order`, rows padded to 12 bytes with 0xee. Its pixels are
// (10,20,30) (40,50,60) / (70,80,90) (100,110,120); the meaningless byte
// holds 0x33, as a producer may leave it.
std::vector<std::uint8_t> frameBytes(const char* order)
{
    const int rgb[4][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
    // The frame is two rows of 12 bytes; the 0xee left in bytes 8 to 11 of each row is padding the
    // conversion must skip.
    std::vector<std::uint8_t> bytes(24, 0xee);
    for (int i = 0; i < 4; ++i) {
        // The offset is row × 12 + column × 4, so pixel 3 starts at 12 + 4 = 16.
        std::uint8_t* pixel = bytes.data() + (i / 2) * 12 + (i % 2) * 4;
        for (int k = 0; k < 4; ++k) {
            // order[k] names the channel held in byte k; 'x' and 'A' both get 0x33.
            switch (order[k]) {
            case 'R': pixel[k] = rgb[i][0]; break;
            case 'G': pixel[k] = rgb[i][1]; break;
            case 'B': pixel[k] = rgb[i][2]; break;
            default: pixel[k] = 0x33; break;
            }
        }
    }
    return bytes;
}

} // namespace

TEST(CastFrame, EveryByteOrderGivesTheSameOpaquePicture)
{
    const struct {
        FramePixels order;
        const char* bytes;
    } rows[] = {{FramePixels::BGRx, "BGRx"}, {FramePixels::BGRA, "BGRA"}, {FramePixels::RGBx, "RGBx"},
                {FramePixels::RGBA, "RGBA"}, {FramePixels::xRGB, "xRGB"}, {FramePixels::ARGB, "ARGB"},
                {FramePixels::xBGR, "xBGR"}, {FramePixels::ABGR, "ABGR"}};
    for (const auto& row : rows) {
        const std::vector<std::uint8_t> bytes = frameBytes(row.bytes);
        const QImage picture = frameToImage(bytes.data(), bytes.size(), QSize(2, 2), 12, row.order);
        ASSERT_EQ(picture.size(), QSize(2, 2)) << row.bytes;
        // qRgb is fully opaque, so the 0x33 in an alpha byte must not be taken as transparency.
        EXPECT_EQ(picture.pixel(0, 0), qRgb(10, 20, 30)) << row.bytes;
        EXPECT_EQ(picture.pixel(1, 0), qRgb(40, 50, 60)) << row.bytes;
        EXPECT_EQ(picture.pixel(0, 1), qRgb(70, 80, 90)) << row.bytes;
        EXPECT_EQ(picture.pixel(1, 1), qRgb(100, 110, 120)) << row.bytes << ": the row padding is skipped";
    }
}

TEST(CastFrame, DataThatDoesNotHoldTheFrameGivesNoPicture)
{
    const std::vector<std::uint8_t> bytes = frameBytes("BGRx");
    // The last row needs only its pixels, not its padding.
    EXPECT_FALSE(frameToImage(bytes.data(), 20, QSize(2, 2), 12, FramePixels::BGRx).isNull());
    // 19 bytes is one short of the 20 that the two rows need.
    EXPECT_TRUE(frameToImage(bytes.data(), 19, QSize(2, 2), 12, FramePixels::BGRx).isNull()) << "too short";
    // A stride of 4 holds only one of the two 4-byte pixels in each row.
    EXPECT_TRUE(frameToImage(bytes.data(), bytes.size(), QSize(2, 2), 4, FramePixels::BGRx).isNull())
        << "rows narrower than the frame";
    EXPECT_TRUE(frameToImage(bytes.data(), bytes.size(), QSize(0, 2), 12, FramePixels::BGRx).isNull());
    EXPECT_TRUE(frameToImage(nullptr, 0, QSize(2, 2), 12, FramePixels::BGRx).isNull());
}

TEST(CastFrame, TheStreamShowsTheMonitorAtItsPositionOrOfItsSize)
{
    // The right monitor is 3840x2160 in device pixels; the rows match it either by that size or by
    // the logical 1920x1080.
    const Monitors two = {monitorFromDevice(u"left"_qs, QRect(0, 0, 1280, 800), 1, true),
                          monitorFromDevice(u"right"_qs, QRect(1280, 0, 3840, 2160), 2)};
    const Monitors same = {monitorFromDevice(u"left"_qs, QRect(0, 0, 1280, 800), 1, true),
                           monitorFromDevice(u"right"_qs, QRect(1280, 0, 1280, 800), 1)};
    // This list holds only the left monitor, which is chosen even for a position where no monitor
    // lies or for an empty size.
    const Monitors one(two.begin(), two.begin() + 1);
    const struct {
        const Monitors& monitors;
        CastPlace place;
        const char* monitor; // null: none can be told
    } rows[] = {
        {two, {QPoint(1280, 0), QSize(1920, 1080)}, "right"},
        {two, {QPoint(0, 0), QSize(1280, 800)}, "left"},
        {two, {QPoint(5, 5), QSize(1280, 800)}, nullptr},     // a position, but no monitor there
        {two, {std::nullopt, QSize(1920, 1080)}, "right"},    // no position: the size, logical
        {two, {std::nullopt, QSize(3840, 2160)}, "right"},    // or in device pixels
        {same, {std::nullopt, QSize(1280, 800)}, nullptr},    // two of that size
        {one, {std::nullopt, QSize()}, "left"},               // the only one
        {one, {QPoint(5, 5), QSize()}, "left"},
    };
    for (const auto& row : rows) {
        const Monitor* monitor = castMonitor(row.monitors, row.place);
        // Monitors are compared by name, with the empty string standing for no monitor.
        EXPECT_EQ(monitor ? monitor->name.toStdString() : std::string(), row.monitor ? row.monitor : "")
            << row.place.size.width() << "x" << row.place.size.height();
    }
    EXPECT_EQ(castMonitor({}, {}), nullptr);
}

TEST(CastFrame, TheCursorMapsOntoTheMonitorsDevicePixels)
{
    const QRect monitor(1280, 0, 3840, 2160);
    EXPECT_EQ(frameToDevice(QPoint(0, 0), QSize(3840, 2160), monitor), QPoint(1280, 0));
    EXPECT_EQ(frameToDevice(QPoint(3839, 2159), QSize(3840, 2160), monitor), QPoint(5119, 2159));
    // A frame at half the monitor's size: each frame pixel covers two.
    EXPECT_EQ(frameToDevice(QPoint(100, 50), QSize(1920, 1080), monitor), QPoint(1480, 100));
}

TEST(CastFrame, AnAreaIsCutFromTheFrameAndIsBlackOffTheMonitor)
{
    QImage frame(4, 3, QImage::Format_RGB32);
    // Each pixel's red and green hold its own x and y, so the expected colours give its position.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            frame.setPixel(x, y, qRgb(x, y, 200));
    const QRect monitor(100, 50, 4, 3);
    // (101, 51) minus the monitor's origin (100, 50) is frame pixel (1, 1).
    const QImage inside = frameArea(frame, monitor, QRect(101, 51, 2, 2));
    ASSERT_EQ(inside.size(), QSize(2, 2));
    EXPECT_EQ(inside.pixel(0, 0), qRgb(1, 1, 200));
    EXPECT_EQ(inside.pixel(1, 1), qRgb(2, 2, 200));
    // Over the bottom-right edge: what is off the monitor is black.
    const QImage edge = frameArea(frame, monitor, QRect(102, 51, 3, 3));
    EXPECT_EQ(edge.pixel(0, 0), qRgb(2, 1, 200));
    EXPECT_EQ(edge.pixel(1, 1), qRgb(3, 2, 200));
    EXPECT_EQ(edge.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(edge.pixel(0, 2), qRgb(0, 0, 0));
    // A frame of half the monitor's size is scaled onto it.
    const QImage half = frameArea(frame, QRect(0, 0, 8, 6), QRect(2, 2, 2, 2));
    EXPECT_EQ(half.pixel(0, 0), qRgb(1, 1, 200));
    EXPECT_EQ(half.pixel(1, 1), qRgb(1, 1, 200));
    // Without a frame the area is still made, and it is all black.
    EXPECT_TRUE(frameArea(QImage(), monitor, QRect(0, 0, 2, 2)).pixel(1, 1) == qRgb(0, 0, 0)) << "no frame yet";
    // A picture of just the area (as the loupe reads it) is the area.
    EXPECT_EQ(frameArea(frame, monitor, monitor), frame);
}

TEST(CastToken, KeptForItsOwnerAndADamagedOneIsAskedAnew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"mirvane-screencast.token"_qs);
    // With no file written yet, the token reads as empty.
    EXPECT_EQ(readCastToken(path), QString()) << "none yet";
    ASSERT_TRUE(writeCastToken(path, u"6d6972d1-0000-4000-8000-000000000001"_qs));
    EXPECT_EQ(readCastToken(path), u"6d6972d1-0000-4000-8000-000000000001"_qs);
    // Neither group nor others may read the token file.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
        << "a permission is for its owner's eyes";

    const struct {
        QByteArray bytes;
        const char* what;
    } damaged[] = {{QByteArray("\x00\xff\x10token", 8), "binary"},
                   {QByteArray("two words"), "a space inside"},
                   {QByteArray(5000, 'a'), "far too long"}};
    for (const auto& file : damaged) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.bytes);
        out.close();
        EXPECT_EQ(readCastToken(path), QString()) << file.what;
    }
    // A folder that cannot be written: the desktop simply asks again.
    EXPECT_FALSE(writeCastToken(dir.filePath(u"missing/token"_qs), u"abc"_qs));
}

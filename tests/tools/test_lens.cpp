#include "tools/lens.h"

#include "components/SlideBar.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/services.h"
#include "platform/fakes/fake_dialogs.h"
#include "platform/fakes/fake_screen.h"
#include "support/test_util.h"
#include "tools/FindFileAnimation.h"
#include "tools/RotatingImage.h"
#include "tools/caption_row.h"
#include "tools/loupe_square.h"
#include "tools/rotation.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QClipboard>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <utility>

namespace {

// Each screen pixel tells where it is: red and green the low bytes of x and
// y, blue their high bits.
QRgb screenColor(int x, int y)
{
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8));
}

QImage coordinateScreen(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, screenColor(x, y));
    return image;
}

// Fake dialogs that can also look at the loupe while its save dialog is open.
class WatchingDialogs final : public Dialogs {
public:
    void message(const QString& text) override { fake.message(text); }
    bool confirm(const QString& text) override { return fake.confirm(text); }
    QString inputBox(const QString& c, const QString& p, const QString& i) override { return fake.inputBox(c, p, i); }
    void error(const QString& text) override { fake.error(text); }
    std::optional<FileChoice> openFile(const FileDialogOptions& o) override { return fake.openFile(o); }
    std::optional<FileChoice> openPicture(const FileDialogOptions& o) override { return fake.openPicture(o); }
    std::optional<FileChoice> saveFile(const FileDialogOptions& o) override
    {
        if (whileOpen)
            whileOpen();
        return fake.saveFile(o);
    }
    std::optional<ColorChoice> chooseColor(const ColorChoice& c) override { return fake.chooseColor(c); }
    int runModal(QDialog& dialog) override { return fake.runModal(dialog); }

    FakeDialogs fake;
    std::function<void()> whileOpen;
};

class LoupeTest : public ::testing::Test {
protected:
    LoupeTest()
        : screen(coordinateScreen(1024, 768))
        , loupe(nullptr, screen, dialogs)
    {
        loupe.move(600, 300);
        LastCursorPos = QPoint(-1, -1);
    }

    QRect frame() const { return loupe.frameGeometry(); }
    QPoint outside() const { return frame().topLeft() - QPoint(50, 50); }

    // A step with the cursor at `at`.
    void stepAt(QPoint at)
    {
        screen.cursor = at;
        loupe.Timer1Timer();
    }
    // The first step (nothing captured), then one that draws at `at` and `zoom`.
    void drawAt(QPoint at, int zoom = 1)
    {
        stepAt(QPoint(1, 1));
        loupe.SlideBar1->setPosition(zoom);
        stepAt(at);
    }
    const QImage& picture() const { return loupe.Image1->Picture(); }
    bool animating() const { return !loupe.Animate1->isHidden() && loupe.Animate1->Active(); }

    FakeScreen screen;
    WatchingDialogs dialogs;
    Tloupe loupe;
};

TEST_F(LoupeTest, OpensWithItsSettings)
{
    EXPECT_EQ(loupe.windowTitle(), "Loupe");
    EXPECT_EQ(loupe.height(), 288);
    EXPECT_GE(loupe.width(), 217); // wider only where the captions need it
    EXPECT_TRUE(loupe.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(loupe.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(loupe.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(loupe.Timer1->isActive());
    EXPECT_EQ(loupe.Timer1->interval(), 150);
    EXPECT_EQ(loupe.SlideBar1->Position(), 1);
    EXPECT_EQ(loupe.SlideBar1->Frequency(), 1);
    EXPECT_EQ(loupe.SpinEdit1->minimum(), 0);
    EXPECT_EQ(loupe.SpinEdit1->maximum(), 180);
    EXPECT_EQ(loupe.Image1->size(), QSize(200, 200));
    EXPECT_TRUE(picture().isNull());
    EXPECT_TRUE(loupe.Animate1->isHidden());
}

// Each caption shows whole: its control is at least the designed size and
// as large as its text needs, at the designed place unless a grown neighbour
// pushed it right; the bottom row's controls do not overlap, and the window
// keeps its right margin.
TEST_F(LoupeTest, CaptionsFitTheirControls)
{
    struct Designed {
        QWidget* control;
        QRect rect;
    };
    const Designed designed[] = {
        {loupe.Label1, {8, 240, 24, 12}},        {loupe.Label2, {160, 240, 35, 12}},
        {loupe.Label3, {30, 275, 23, 12}},       {loupe.CheckBox1, {11, 260, 56, 17}},
        {loupe.SpeedButton1, {72, 256, 57, 25}}, {loupe.SpeedButton2, {136, 256, 76, 25}},
    };
    for (const Designed& d : designed) {
        SCOPED_TRACE(d.control->metaObject()->className() + (" at " + std::to_string(d.rect.x())));
        const QRect r = d.control->geometry();
        EXPECT_EQ(r.top(), d.rect.top());
        EXPECT_GE(r.left(), d.rect.left());
        EXPECT_GE(r.width(), std::max(d.rect.width(), d.control->sizeHint().width()));
        EXPECT_GE(r.height(), d.rect.height());
    }
    EXPECT_EQ(loupe.Label1->pos(), QPoint(8, 240));
    EXPECT_EQ(loupe.CheckBox1->pos(), QPoint(11, 260));
    EXPECT_LT(loupe.CheckBox1->geometry().right(), loupe.SpeedButton1->x());
    EXPECT_LT(loupe.SpeedButton1->geometry().right(), loupe.SpeedButton2->x());
    EXPECT_GE(loupe.width() - 1 - loupe.SpeedButton2->geometry().right(), 5);
}

TEST(CaptionRow, GrownControlsPushTheNextOnes)
{
    const std::vector<QRect> designed{{11, 260, 56, 17}, {72, 256, 57, 25}, {136, 256, 76, 25}};
    EXPECT_EQ(captionRow(designed, {50, 57, 70}, 4), designed) << "captions that fit change nothing";
    EXPECT_EQ(captionRow(designed, {63, 67, 88}, 4),
              (std::vector<QRect>{{11, 260, 63, 17}, {78, 256, 67, 25}, {149, 256, 88, 25}}));
    EXPECT_EQ(captionRow(designed, {56, 60, 76}, 4),
              (std::vector<QRect>{{11, 260, 56, 17}, {72, 256, 60, 25}, {136, 256, 76, 25}}))
        << "room enough before the next one";
}

TEST_F(LoupeTest, FirstStepCapturesNothing)
{
    stepAt(QPoint(10, 10));
    EXPECT_EQ(screen.grabs, 0);
    ASSERT_EQ(picture().size(), QSize(200, 200));
    EXPECT_EQ(picture().pixel(0, 0), QColor(Qt::white).rgb());
    EXPECT_EQ(LastCursorPos, QPoint(10, 10));

    stepAt(QPoint(20, 30));
    EXPECT_EQ(screen.grabs, 1);
    EXPECT_EQ(picture().pixel(0, 0), screenColor(20, 30));
    EXPECT_EQ(picture().pixel(199, 199), screenColor(219, 229));
}

TEST_F(LoupeTest, ViewShowsTheSquareAtTheCursorBlockByBlock)
{
    struct Row {
        QPoint cursor;
        int zoom;
        QPoint origin;
        int block;
    };
    const Row rows[] = {
        {{1023, 767}, 1, {824, 568}, 1},  // bottom-right corner: the screen's last 200 x 200
        {{1023, 767}, 10, {1004, 748}, 10}, // and its last 20 x 20
        {{100, 100}, 2, {100, 100}, 2},   // the cursor's point is the top-left block
        {{0, 0}, 4, {0, 0}, 4},
        {{1000, 5}, 5, {984, 5}, 5},
    };
    for (const Row& row : rows) {
        drawAt(row.cursor, row.zoom);
        ASSERT_EQ(picture().size(), QSize(200, 200));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(picture().pixel(x, y),
                          screenColor(row.origin.x() + x / row.block, row.origin.y() + y / row.block))
                    << "zoom " << row.zoom << " at " << x << "," << y;
    }
}

// After a step the view shows, pixel for pixel, what the general way gives:
// the square at the cursor enlarged to the view, turned on a square of the
// view's colour, centred; at every zoom, at angles that take the picture as
// it is or turn it, with the cursor anywhere, edges and corners included.
TEST_F(LoupeTest, ViewShowsTheGeneralWaysPictureAtEveryZoomAngleAndPlace)
{
    const QPoint cursors[] = {{0, 0}, {517, 301}, {1023, 767}, {1010, 5}, {3, 760}};
    for (const int angle : {0, 30, 90, 180}) {
        loupe.SpinEdit1->setValue(angle);
        for (int zoom = 1; zoom <= 10; ++zoom) {
            for (const QPoint cursor : cursors) {
                drawAt(cursor, zoom);
                const QRect square = loupeSquare(cursor, screen.picture.rect(), loupeSide(200, zoom));
                const QImage enlarged = enlargeBlocks(screen.picture.copy(square), QSize(200, 200));
                const QImage turned = rotatePicture(enlarged, angle, toQColor(clBtnFace));
                const int margin = (turned.width() - 200) / 2;
                const QImage shown = loupe.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
                ASSERT_EQ(picture(), enlarged) << "zoom " << zoom << " at " << cursor.x() << "," << cursor.y();
                ASSERT_EQ(shown, turned.copy(margin, margin, 200, 200))
                    << "zoom " << zoom << ", " << angle << " degrees, at " << cursor.x() << "," << cursor.y();
            }
        }
    }
}

TEST_F(LoupeTest, NothingHappensWhileTheCursorRests)
{
    drawAt(QPoint(100, 100));
    const QImage before = picture();
    const int grabs = screen.grabs;
    screen.picture.fill(Qt::red); // the screen under the square changes
    loupe.SlideBar1->setPosition(4);
    for (int i = 0; i < 3; ++i)
        loupe.Timer1Timer();
    EXPECT_EQ(screen.grabs, grabs);
    EXPECT_EQ(picture(), before);

    stepAt(QPoint(101, 100));
    EXPECT_EQ(picture().pixel(0, 0), QColor(Qt::red).rgb());
}

TEST_F(LoupeTest, OverTheWindowTheAnimationPlaysInstead)
{
    drawAt(QPoint(100, 100));
    const QImage before = picture();
    const QRect f = frame();
    struct Row {
        QPoint cursor;
        bool over;
    };
    const Row rows[] = {
        {{f.left(), f.top() + 40}, false},      // leftmost column: outside
        {{f.left() + 1, f.top() + 40}, true},
        {{f.right(), f.top() + 40}, true},      // rightmost column: inside
        {{f.right() + 1, f.top() + 40}, false},
        {{f.left() + 40, f.top()}, false},      // top row: outside
        {{f.left() + 40, f.bottom()}, true},    // bottom row: inside
        {{f.left() + 40, f.bottom() + 1}, false},
    };
    for (const Row& row : rows) {
        LastCursorPos = QPoint(-1, -1);
        const int grabs = screen.grabs;
        stepAt(row.cursor);
        EXPECT_EQ(animating(), row.over) << row.cursor.x() << "," << row.cursor.y();
        EXPECT_EQ(screen.grabs, grabs + (row.over ? 0 : 1)) << row.cursor.x() << "," << row.cursor.y();
        EXPECT_EQ(LastCursorPos, row.over ? QPoint(-1, -1) : row.cursor);
    }

    // Over the window the view keeps its picture and the last outside position.
    stepAt(QPoint(100, 100));
    stepAt(f.center());
    EXPECT_TRUE(animating());
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(LastCursorPos, QPoint(100, 100));
}

TEST_F(LoupeTest, FreezingStopsTheTimerAndKeepsTheAnimationState)
{
    drawAt(QPoint(100, 100));
    stepAt(frame().center()); // the mouse goes to the check box
    ASSERT_TRUE(animating());
    loupe.CheckBox1->click();
    EXPECT_FALSE(loupe.Timer1->isActive());
    EXPECT_TRUE(animating());

    // Frozen, the angle still shows at once.
    const QImage frozen = picture();
    loupe.SpinEdit1->setValue(90);
    EXPECT_EQ(loupe.Image1->Angle(), 90);
    EXPECT_EQ(picture(), frozen);
    EXPECT_EQ(loupe.Image1->rotatedImage().pixel(43, 43), frozen.pixel(199, 0));

    loupe.CheckBox1->click();
    EXPECT_TRUE(loupe.Timer1->isActive());
    stepAt(QPoint(300, 100));
    EXPECT_FALSE(animating());
}

// Where the screen tells the pointer's moves, a still pointer (or a share not
// streaming yet) stops the timer until the next move; the step then follows
// at once after a rest, and "Bloquer" keeps the timer stopped.
TEST_F(LoupeTest, StillPointerWaitsForTheScreenToTellAMove)
{
    screen.tellsMoves = true;
    drawAt(QPoint(100, 100));
    ASSERT_TRUE(loupe.Timer1->isActive());
    ASSERT_FALSE(screen.watcher);

    stepAt(QPoint(100, 100));
    EXPECT_FALSE(loupe.Timer1->isActive());
    ASSERT_TRUE(screen.watcher);

    QTest::qWait(Tloupe::kTimerInterval + 20);
    screen.cursor = QPoint(300, 200);
    std::exchange(screen.watcher, nullptr)();
    EXPECT_TRUE(loupe.Timer1->isActive());
    EXPECT_EQ(LastCursorPos, QPoint(300, 200));

    // A quick move waits for the timer's next step.
    stepAt(QPoint(300, 200));
    screen.cursor = QPoint(310, 200);
    std::exchange(screen.watcher, nullptr)();
    EXPECT_TRUE(loupe.Timer1->isActive());
    EXPECT_EQ(LastCursorPos, QPoint(300, 200));

    screen.cursorKnown = false;
    stepAt(QPoint(320, 200));
    EXPECT_FALSE(loupe.Timer1->isActive());
    screen.cursorKnown = true;
    loupe.CheckBox1->click();
    std::exchange(screen.watcher, nullptr)();
    EXPECT_FALSE(loupe.Timer1->isActive());
    loupe.CheckBox1->click();
    EXPECT_TRUE(loupe.Timer1->isActive());
}

TEST_F(LoupeTest, CopyPutsTheUnrotatedPictureOnTheClipboard)
{
    QGuiApplication::clipboard()->clear();
    loupe.SpeedButton1->click(); // no picture yet: nothing to copy
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    drawAt(QPoint(100, 100), 2);
    loupe.SpinEdit1->setValue(90);
    loupe.SpeedButton1->click();
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied.size(), QSize(200, 200));
    EXPECT_EQ(copied, picture());
}

struct JpegInfo {
    int width = 0, height = 0, components = 0;
    bool progressive = true;
};

std::optional<JpegInfo> readJpegHeader(const QString& path)
{
    const QByteArray bytes = readFile(path);
    if (bytes.size() < 4 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xD8)
        return std::nullopt;
    jpeg_decompress_struct cinfo {};
    jpeg_error_mgr err {};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    JpegInfo info{int(cinfo.output_width), int(cinfo.output_height), cinfo.num_components,
                  bool(cinfo.progressive_mode)};
    std::vector<unsigned char> row(cinfo.output_width * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return info;
}

class LoupeSaveTest : public LoupeTest {
protected:
    void saveAs(const QString& path, int filterIndex)
    {
        dialogs.fake.fileAnswers.push_back(FileChoice{path, filterIndex});
        loupe.SpeedButton2->click();
    }
    QTemporaryDir dir;
};

TEST_F(LoupeSaveTest, SavesTheUnrotatedPictureAsBmpOrJpeg)
{
    drawAt(QPoint(100, 100), 3);
    loupe.SpinEdit1->setValue(45);
    bool onTopDuringDialog = true;
    dialogs.whileOpen = [&] { onTopDuringDialog = loupe.windowFlags() & Qt::WindowStaysOnTopHint; };

    const QString bmp = dir.filePath("vue.bmp");
    ASSERT_TRUE(writeFile(bmp, "old contents"));
    saveAs(bmp, 1);
    EXPECT_FALSE(onTopDuringDialog);
    EXPECT_TRUE(loupe.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_EQ(dialogs.fake.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fake.fileDialogs[0].filter, "Bitmap (*.bmp)|*.bmp|Jpeg (*.jpeg)|*.jpeg");
    EXPECT_EQ(dialogs.fake.fileDialogs[0].filterIndex, 1);
    EXPECT_EQ(dialogs.fake.fileDialogs[0].defaultExt, "bmp");
    EXPECT_EQ(readFile(bmp).left(2), "BM");
    EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32), picture());

    // The filter decides the format, whatever the name's extension.
    const QString jpeg = dir.filePath("vue-jpeg.bmp");
    saveAs(jpeg, 2);
    const std::optional<JpegInfo> info = readJpegHeader(jpeg);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->width, 200);
    EXPECT_EQ(info->height, 200);
    EXPECT_EQ(info->components, 3);
    EXPECT_FALSE(info->progressive);
    EXPECT_TRUE(dialogs.fake.errors.isEmpty());
    EXPECT_TRUE(loupe.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(LoupeSaveTest, FailedWriteIsReportedAndTheWindowIsBackOnTop)
{
    drawAt(QPoint(100, 100));
    ASSERT_TRUE(writeFile(dir.filePath("fichier"), "x"));
    const QString paths[] = {dir.filePath("absent/vue.bmp"), dir.filePath("fichier/vue.jpeg")};
    for (int filterIndex : {1, 2}) {
        for (const QString& path : paths) {
            dialogs.fake.errors.clear();
            saveAs(path, filterIndex);
            ASSERT_EQ(dialogs.fake.errors.size(), 1) << path.toStdString();
            EXPECT_TRUE(dialogs.fake.errors[0].contains(path)) << dialogs.fake.errors[0].toStdString();
            EXPECT_TRUE(loupe.windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

TEST_F(LoupeSaveTest, SavesThePictureShownWhenTheDialogCloses)
{
    drawAt(QPoint(100, 100));
    dialogs.whileOpen = [&] { stepAt(QPoint(300, 200)); }; // the timer runs during the dialog
    const QString bmp = dir.filePath("suivi.bmp");
    saveAs(bmp, 1);
    EXPECT_EQ(picture().pixel(0, 0), screenColor(300, 200));
    EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32), picture());
}

TEST_F(LoupeSaveTest, CancelWritesNothing)
{
    loupe.SpeedButton2->click(); // no picture yet: no dialog either
    EXPECT_TRUE(dialogs.fake.fileDialogs.empty());
    drawAt(QPoint(100, 100));
    loupe.SpeedButton2->click(); // unscripted: cancelled
    EXPECT_EQ(dialogs.fake.fileDialogs.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(dialogs.fake.errors.isEmpty());
    EXPECT_TRUE(loupe.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(LoupeTest, AngleHandsTheFocusBackToTheCheckBox)
{
    loupe.show();
    loupe.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&loupe));
    EXPECT_EQ(QApplication::focusWidget(), loupe.CheckBox1);
    loupe.SpinEdit1->setFocus();
    QTest::keyClick(loupe.SpinEdit1, Qt::Key_Up);
    EXPECT_EQ(loupe.Image1->Angle(), 1);
    EXPECT_EQ(QApplication::focusWidget(), loupe.CheckBox1);
}

TEST_F(LoupeTest, LettersActAsTheButtonsFromTheCheckBox)
{
    loupe.show();
    loupe.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&loupe));
    drawAt(QPoint(100, 100));
    QGuiApplication::clipboard()->clear();

    QTest::keyClick(loupe.CheckBox1, Qt::Key_B);
    EXPECT_TRUE(loupe.CheckBox1->isChecked());
    QTest::keyClick(loupe.CheckBox1, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture());
    QTest::keyClick(loupe.CheckBox1, Qt::Key_E);
    EXPECT_EQ(dialogs.fake.fileDialogs.size(), 1u);
    QTest::keyClick(loupe.CheckBox1, Qt::Key_B, Qt::ShiftModifier);
    EXPECT_FALSE(loupe.CheckBox1->isChecked());

    // With Alt, from any control: the captions' accelerators (the offscreen
    // platform does not run the shortcut map, so the bindings are checked here).
    EXPECT_EQ(loupe.SpeedButton1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    EXPECT_EQ(loupe.SpeedButton2->shortcut(), QKeySequence(Qt::ALT | Qt::Key_E));
    EXPECT_EQ(loupe.CheckBox1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_B));

    // Other letters and other controls are left alone.
    QTest::keyClick(loupe.CheckBox1, Qt::Key_X);
    EXPECT_FALSE(loupe.CheckBox1->isChecked());
    EXPECT_EQ(dialogs.fake.fileDialogs.size(), 1u);
}

// The single loupe as "Loupe" in the tray menu opens it, on a 640 x 480
// coded screen, no step drawn yet.
class LoupeInstanceTest : public ::testing::Test {
protected:
    LoupeInstanceTest()
    {
        services.screen = &screen;
        services.dialogs = &dialogs;
        LastCursorPos = QPoint(-1, -1);
    }

    FakeScreen screen{coordinateScreen(640, 480)};
    FakeDialogs dialogs;
    Services services;
    QWidget owner;
};

TEST_F(LoupeInstanceTest, OneLoupeFreedWhenClosedAndTheLastPositionCarriesOver)
{
    showLoupe(&owner, services);
    QPointer<Tloupe> first = LoupeInstance;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    first->move(400, 100);
    EXPECT_EQ(first->parentWidget(), &owner);
    showLoupe(&owner, services);
    EXPECT_EQ(LoupeInstance, first.data());

    screen.cursor = QPoint(5, 5);
    first->Timer1Timer();
    screen.cursor = QPoint(50, 60);
    first->Timer1Timer();
    ASSERT_EQ(LastCursorPos, QPoint(50, 60));

    first->close();
    EXPECT_EQ(LoupeInstance, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // A new loupe with the cursor where the last one drew stays blank.
    showLoupe(&owner, services);
    ASSERT_NE(LoupeInstance, nullptr);
    LoupeInstance->move(400, 100);
    LoupeInstance->Timer1Timer();
    EXPECT_TRUE(LoupeInstance->Image1->Picture().isNull());
    LoupeInstance->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FindFileAnimationTest, EightDistinctFramesOverAndOver)
{
    for (int i = 1; i <= FindFileAnimation::kFrameCount; ++i) {
        const QImage frame = FindFileAnimation::frameImage(i);
        EXPECT_EQ(frame.size(), QSize(16, 16));
        EXPECT_NE(frame, FindFileAnimation::frameImage(i % 8 + 1)) << i;
    }
    FindFileAnimation animation;
    animation.setActive(true);
    EXPECT_EQ(animation.currentFrame(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation.currentFrame() == 8; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation.currentFrame() == 1; }, 3000));
    animation.setActive(false);
    EXPECT_FALSE(animation.Active());
}

} // namespace

// A desktop that shares its screen on request: the share lasts as long as
// the loupe; until it tells the cursor nothing is drawn; our window's place
// is not known, so "over the loupe" is the toolkit's; a share that stops
// closes the loupe with its reason.
TEST_F(LoupeInstanceTest, ASharedScreenLastsAsLongAsTheLoupe)
{
    screen.placesKnown = false;
    screen.cursorKnown = false;

    showLoupe(&owner, services);
    QPointer<Tloupe> loupe = LoupeInstance;
    ASSERT_TRUE(loupe);
    EXPECT_EQ(screen.shares, 1);
    EXPECT_EQ(screen.liveRate, 7) << "enough pictures for a step every 150 ms";
    loupe->move(0, 0); // its own place would cover the cursor, were it known
    screen.cursor = QPoint(50, 60);
    loupe->Timer1Timer();
    EXPECT_TRUE(loupe->Image1->Picture().isNull()) << "no cursor told yet";
    EXPECT_EQ(LastCursorPos, QPoint(-1, -1));
    screen.cursorKnown = true;
    loupe->Timer1Timer();
    EXPECT_EQ(LastCursorPos, QPoint(50, 60));
    EXPECT_TRUE(loupe->Animate1->isHidden());

    loupe->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen.sharesEnded, 1) << "closing the loupe ends the share";

    showLoupe(&owner, services);
    loupe = LoupeInstance;
    ASSERT_TRUE(loupe);
    ASSERT_TRUE(screen.lost);
    screen.lost(u"Le partage de l'écran a été refusé."_qs);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(loupe.isNull());
    EXPECT_EQ(dialogs.errors, QStringList{u"Le partage de l'écran a été refusé."_qs});
    EXPECT_EQ(LoupeInstance, nullptr);
}

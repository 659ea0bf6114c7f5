#include "platform/desktop/screen.h"
#include "tools/RotatingImage.h"
#include "tools/loupe_square.h"
#include "tools/rotation.h"

#include <QApplication>
#include <QExposeEvent>
#include <QPainter>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Every pixel tells where it was: red = x, green = y.
QImage coordinatePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, 77));
    return image;
}

TEST(Rotation, SquareSide)
{
    struct Row {
        int w, h, side;
    };
    for (const Row& row : {Row{200, 200, 286}, Row{0, 0, 3}, Row{1, 1, 4}, Row{100, 20, 104}, Row{20, 100, 104}})
        EXPECT_EQ(rotationSquareSide(row.w, row.h), row.side) << row.w << "x" << row.h;
}

TEST(Rotation, AnglesAreReducedIntoOneTurn)
{
    struct Row {
        double in, out;
    };
    for (const Row& row : {Row{0, 0}, Row{360, 0}, Row{450, 90}, Row{-90, 270}, Row{-720, 0}, Row{179.5, 179.5}})
        EXPECT_DOUBLE_EQ(normalizedAngle(row.in), row.out) << row.in;
}

TEST(Rotation, AngleZeroIsTheIdentityOnTheSquare)
{
    const QImage picture = coordinatePicture(200, 200);
    const QImage turned = rotatePicture(picture, 0, Qt::blue);
    ASSERT_EQ(turned.size(), QSize(286, 286));
    EXPECT_EQ(turned.copy(43, 43, 200, 200), picture);
    EXPECT_EQ(turned.pixel(42, 43), QColor(Qt::blue).rgb());
    EXPECT_EQ(turned.pixel(243, 100), QColor(Qt::blue).rgb());
    EXPECT_EQ(turned.pixel(285, 285), QColor(Qt::blue).rgb());
}

TEST(Rotation, OddSizesCentreAlike)
{
    for (const QSize size : {QSize(5, 4), QSize(1, 1), QSize(3, 7), QSize(200, 13)}) {
        const QImage picture = coordinatePicture(size.width(), size.height());
        const QImage straight = rotatePicture(picture, 0, Qt::blue);
        const int side = rotationSquareSide(size.width(), size.height());
        EXPECT_EQ(straight.copy((side - size.width()) / 2, (side - size.height()) / 2, size.width(), size.height()),
                  picture);
        EXPECT_EQ(rotatePicture(picture, 1e-9, Qt::blue), straight) << size.width() << "x" << size.height();
    }
}

TEST(Rotation, QuarterTurnsAreCounterClockwise)
{
    const QImage picture = coordinatePicture(200, 200);
    const QImage quarter = rotatePicture(picture, 90, Qt::blue);
    // Seen on the screen, the top-right corner comes to the top-left, and so on round.
    EXPECT_EQ(quarter.pixel(43, 43), picture.pixel(199, 0));
    EXPECT_EQ(quarter.pixel(242, 43), picture.pixel(199, 199));
    EXPECT_EQ(quarter.pixel(242, 242), picture.pixel(0, 199));
    EXPECT_EQ(quarter.pixel(43, 242), picture.pixel(0, 0));
    EXPECT_EQ(quarter.copy(43, 43, 200, 200), picture.transformed(QTransform().rotate(-90)));

    const QImage half = rotatePicture(picture, 180, Qt::blue);
    EXPECT_EQ(half.copy(43, 43, 200, 200), picture.mirrored(true, true));
    EXPECT_EQ(rotatePicture(picture, -270, Qt::blue), quarter);
}

TEST(Rotation, OtherAnglesKeepScaleAndFillTheCorners)
{
    const QImage picture = coordinatePicture(200, 200);
    const QImage turned = rotatePicture(picture, 45, Qt::blue);
    EXPECT_EQ(turned.pixel(143, 143), picture.pixel(100, 100)); // the centre stays
    EXPECT_EQ(turned.pixel(43, 43), QColor(Qt::blue).rgb());    // a corner of the view
    EXPECT_EQ(turned.pixel(0, 0), QColor(Qt::blue).rgb());
    // A point 50 pixels right of the centre turns to 50 pixels up and right along the diagonal.
    const QRgb moved = turned.pixel(143 + 35, 143 - 35);
    EXPECT_NEAR(qRed(moved), 150, 1);
    EXPECT_NEAR(qGreen(moved), 100, 1);
}

TEST(RotatingImage, CanvasStartsBlankAtTheViewSizeAndViewCentresTheSquare)
{
    TRotatingImage view;
    view.resize(200, 200);
    view.setCenter(true);
    view.setColor(clRed);
    EXPECT_TRUE(view.rotatedImage().isNull());
    view.drawOnCanvas([](QPainter& painter) { painter.fillRect(0, 0, 10, 10, Qt::green); });
    ASSERT_EQ(view.Picture().size(), QSize(200, 200));
    EXPECT_EQ(view.Picture().pixel(50, 50), QColor(Qt::white).rgb());
    EXPECT_EQ(view.Picture().pixel(0, 0), QColor(Qt::green).rgb());

    QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, view.Picture()); // angle 0: exactly the picture

    view.setAngle(450); // a quarter turn
    EXPECT_DOUBLE_EQ(view.Angle(), 90);
    shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(0, 199), QColor(Qt::green).rgb());
    EXPECT_EQ(shown.pixel(0, 0), QColor(Qt::white).rgb());

    view.setAngle(45);
    shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(0, 0), QColor(Qt::red).rgb()); // uncovered corner in the view colour
    EXPECT_EQ(shown.pixel(100, 100), QColor(Qt::white).rgb());

    view.clearPicture();
    EXPECT_TRUE(view.rotatedImage().isNull());
}

// What the view shows, drawn the general way: its background, then the
// turned square at its place (centred, or at the top-left).
QImage shownTheGeneralWay(const TRotatingImage& view)
{
    QImage expected(view.size(), QImage::Format_RGB32);
    expected.fill(view.palette().window().color());
    const QImage& square = view.rotatedImage();
    if (square.isNull())
        return expected;
    QPainter painter(&expected);
    const QPoint origin = view.Center()
        ? QPoint((view.width() - square.width()) / 2, (view.height() - square.height()) / 2)
        : QPoint(0, 0);
    painter.drawImage(origin, square);
    return expected;
}

// Wherever the picture is shown as it is (angle 0, covering the view) and
// wherever it is not, the view shows what the turned square gives, pixel for
// pixel; a view whose square covers it whole says so, and no other does.
TEST(RotatingImage, ShowsWhatItsTurnedSquareGivesAtEveryAngleAndSize)
{
    const QSize pictures[] = {{200, 200}, {201, 203}, {260, 230}, {150, 150}, {200, 120}, {1, 1}};
    const double angles[] = {0, 360, 1e-9, 90, 180, 270, 45, 17.5};
    for (const bool centred : {true, false}) {
        for (const QSize size : pictures) {
            for (const double angle : angles) {
                TRotatingImage view;
                view.resize(200, 200);
                view.setCenter(centred);
                view.setColor(clRed);
                view.setAngle(angle);
                view.setPicture(coordinatePicture(size.width(), size.height()));
                const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QImage expected = shownTheGeneralWay(view);
                const std::string where = (centred ? "centred " : "top-left ") + std::to_string(size.width()) + "x"
                    + std::to_string(size.height()) + " at " + std::to_string(angle);
                ASSERT_EQ(shown, expected) << where;
                const int side = rotationSquareSide(size.width(), size.height());
                const QRect square = centred ? QRect((200 - side) / 2, (200 - side) / 2, side, side)
                                             : QRect(0, 0, side, side);
                EXPECT_EQ(view.testAttribute(Qt::WA_OpaquePaintEvent), square.contains(view.rect())) << where;
            }
        }
    }
}

// A picture refilled in place: the same buffer step after step, unless
// someone holds the last picture, which then stays as it was.
TEST(RotatingImage, RefilledCanvasReusesItsBufferButNotOneHeldElsewhere)
{
    TRotatingImage view;
    view.resize(200, 200);
    view.setCenter(true);
    view.refillCanvas([](QImage& canvas) { canvas.fill(Qt::green); });
    ASSERT_EQ(view.Picture().size(), QSize(200, 200));
    EXPECT_EQ(view.Picture().format(), QImage::Format_RGB32);
    const uchar* buffer = view.Picture().constBits();
    view.refillCanvas([](QImage& canvas) { canvas.fill(Qt::blue); });
    EXPECT_EQ(view.Picture().constBits(), buffer);
    EXPECT_EQ(view.Picture().pixel(7, 7), QColor(Qt::blue).rgb());

    const QImage held = view.Picture();
    view.refillCanvas([](QImage& canvas) { canvas.fill(Qt::yellow); });
    EXPECT_EQ(held.pixel(7, 7), QColor(Qt::blue).rgb());
    EXPECT_EQ(view.Picture().pixel(7, 7), QColor(Qt::yellow).rgb());
    EXPECT_EQ(view.grab().toImage().convertToFormat(QImage::Format_RGB32), view.Picture());
}

// A screen whose window painter draws into a picture of the window, as the
// window would show it, and counts its paints.
class PaintingScreen final : public Screen {
public:
    Monitors monitors() const override { return {}; }
    QImage grab(const QRect&) const override { return {}; }
    QPoint cursorPos() const override { return {}; }
    std::unique_ptr<WindowPainter> windowPainter(QWidget* window) const override
    {
        return std::make_unique<Painter>(const_cast<PaintingScreen&>(*this), window->winId());
    }

    mutable QImage shown;
    int paints = 0;
    // With a screen set, the painter also enlarges its squares itself, as
    // an X server does, and counts the canvases read back.
    QImage screenPixels;
    QImage canvas;
    int readBack = 0;

private:
    class Painter final : public WindowPainter {
    public:
        Painter(PaintingScreen& screen, unsigned long window) : m_screen(screen), m_window(window) {}
        unsigned long window() const override { return m_window; }
        bool paint(const QImage& picture, const QRect& part, QPoint at) override
        {
            QPainter(&m_screen.shown).drawImage(at, picture, part);
            ++m_screen.paints;
            return true;
        }
        bool paintEnlargedScreen(const QRect& square, int zoom, const QRect& part, QPoint at) override
        {
            if (m_screen.screenPixels.isNull())
                return false;
            m_screen.canvas = enlargeBlocks(m_screen.screenPixels.copy(square), square.size() * zoom);
            return paint(m_screen.canvas, part, at);
        }
        QImage enlargedScreen() const override
        {
            ++m_screen.readBack;
            return m_screen.canvas;
        }

    private:
        PaintingScreen& m_screen;
        unsigned long m_window;
    };
};

// A view that counts the paints the toolkit gives it.
class CountedView : public TRotatingImage {
public:
    using TRotatingImage::TRotatingImage;
    int painted = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++painted;
        TRotatingImage::paintEvent(event);
    }
};

// A window holding the view at 8, 8 as the loupe does, and a small sibling
// stacked over it.
struct StraightFixture {
    StraightFixture()
    {
        window.resize(240, 240);
        auto* panel = new QWidget(&window);
        panel->setGeometry(8, 8, 202, 202);
        view = new CountedView(panel);
        view->setGeometry(0, 0, 200, 200);
        view->setCenter(true);
        view->setColor(clRed);
        cover = new QWidget(&window);
        cover->setGeometry(96, 104, 16, 16);
        cover->hide();
        view->paintStraightOn(&screen);
        window.show();
        QApplication::processEvents();
        screen.shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QImage grabbed() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    PaintingScreen screen;
    QWidget window;
    CountedView* view = nullptr;
    QWidget* cover = nullptr;
};

// Painted straight into the window, a refilled view sets the pixels the
// toolkit would, turned or not, without a paint of the toolkit's.
TEST(RotatingImage, PaintedStraightTheWindowShowsWhatTheToolkitPaints)
{
    for (const double angle : {0.0, 90.0, 45.0, 17.5}) {
        StraightFixture f;
        f.view->setAngle(angle);
        QApplication::processEvents();
        const int painted = f.view->painted;
        f.view->refillCanvas([](QImage& canvas) { canvas = coordinatePicture(canvas.width(), canvas.height()); });
        EXPECT_EQ(f.screen.paints, 1) << angle;
        EXPECT_EQ(f.view->painted, painted) << angle;
        EXPECT_EQ(f.screen.shown, f.grabbed()) << angle;
    }
}

// Under a widget shown over it, or hidden, the view is painted by the toolkit.
TEST(RotatingImage, CoveredOrHiddenTheViewIsPaintedByTheToolkit)
{
    StraightFixture f;
    f.cover->show();
    QApplication::processEvents();
    f.view->refillCanvas([](QImage& canvas) { canvas.fill(Qt::green); });
    EXPECT_EQ(f.screen.paints, 0);
    f.cover->hide();
    f.view->refillCanvas([](QImage& canvas) { canvas.fill(Qt::blue); });
    EXPECT_EQ(f.screen.paints, 1);
    f.window.hide();
    f.view->refillCanvas([](QImage& canvas) { canvas.fill(Qt::yellow); });
    EXPECT_EQ(f.screen.paints, 1);
}

// The toolkit's buffer behind the window gets the view painted straight
// before the window shows the buffer again, and only then.
TEST(RotatingImage, AnExposedWindowHasTheStraightPaintedViewInItsBuffer)
{
    StraightFixture f;
    f.view->refillCanvas([](QImage& canvas) { canvas.fill(Qt::green); });
    ASSERT_EQ(f.screen.paints, 1);
    QApplication::processEvents();
    int painted = f.view->painted;
    QExposeEvent expose{QRegion(0, 0, 240, 240)};
    QCoreApplication::sendEvent(f.window.windowHandle(), &expose);
    QApplication::processEvents();
    EXPECT_GT(f.view->painted, painted);
    painted = f.view->painted;
    QCoreApplication::sendEvent(f.window.windowHandle(), &expose);
    QApplication::processEvents();
    EXPECT_EQ(f.view->painted, painted);
}

// Enlarged by the window system, the view shows the square's blocks as a
// refill would, and the picture is read back only once asked for: by the
// program, or by a paint of the toolkit's.
TEST(RotatingImage, EnlargedByTheWindowSystemThePictureIsReadBackOnlyWhenAskedFor)
{
    StraightFixture f;
    f.screen.screenPixels = coordinatePicture(300, 300);
    f.view->refillCanvas([](QImage& canvas) { canvas.fill(Qt::white); });
    const QRect square(37, 51, 20, 20);
    ASSERT_TRUE(f.view->showEnlargedScreen(square, 10));
    EXPECT_EQ(f.screen.readBack, 0);
    EXPECT_TRUE(f.view->hasPicture());
    EXPECT_EQ(f.screen.readBack, 0);
    const QImage expected = enlargeBlocks(f.screen.screenPixels.copy(square), QSize(200, 200));
    EXPECT_EQ(f.screen.shown.copy(8, 8, 200, 200), expected);
    EXPECT_EQ(f.view->Picture(), expected);
    EXPECT_EQ(f.view->Picture(), expected);
    EXPECT_EQ(f.screen.readBack, 1);

    ASSERT_TRUE(f.view->showEnlargedScreen(square.translated(5, 0), 10));
    QExposeEvent expose{QRegion(0, 0, 240, 240)};
    QCoreApplication::sendEvent(f.window.windowHandle(), &expose);
    QApplication::processEvents();
    EXPECT_EQ(f.screen.readBack, 2);
    EXPECT_EQ(f.grabbed(), f.screen.shown);

    // Turned, or at a zoom that leaves part of the view, the program enlarges.
    EXPECT_FALSE(f.view->showEnlargedScreen(QRect(0, 0, 66, 66), 3));
    f.view->setAngle(45);
    EXPECT_FALSE(f.view->showEnlargedScreen(square, 10));
}

} // namespace

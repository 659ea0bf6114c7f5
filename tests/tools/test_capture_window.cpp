/*
 * Drives the capture window TCaptureRectForm and runScreenCapture against a FakeScreen that holds
 * a 640×480 picture in which each pixel has its own colour, and a FakeDialogs that records
 * messages. The fixture builds a new form for every test and stops its timer, so the ants only
 * move when a test calls Timer1Timer. Mouse input goes through send and its wrappers as
 * QMouseEvents delivered with sendEvent, so handlers run at once without an event loop. Tests
 * compare grabbed renders with the snapshot plus the ants from antsOutline, check the area that
 * ends up in CaptureBitmap or on the clipboard, and use PaintSpy to see which regions get
 * repainted.
 */
#include "platform/desktop/dialogs.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/services.h"
#include "platform/fakes/fake_dialogs.h"
#include "platform/fakes/fake_screen.h"
#include "tools/CaptureRect.h"
#include "tools/marching_ants.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every pixel of the known screen has its own colour.
QImage knownScreen()
{
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8)));
    return picture;
}

void send(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // Delivered at once through sendEvent, with the global position from mapToGlobal, so the
    // handler runs before the call returns.
    QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void leftPress(QWidget& w, QPoint p) { send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
void leftMove(QWidget& w, QPoint p) { send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
void leftRelease(QWidget& w, QPoint p) { send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

void drag(QWidget& w, QPoint from, QPoint to)
{
    leftPress(w, from);
    // With equal points the move is skipped, so a click is a bare press and release.
    if (to != from)
        leftMove(w, to);
    leftRelease(w, to);
}

// Collects the regions a widget is asked to paint.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets each paint event still reach the widget, so watching it does not
        // change what gets drawn.
        return false;
    }
    QRegion painted;
};

class CaptureWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TCaptureRectForm>(services);
        // Left running, the timer would advance AntsPhase during the tests' event processing and
        // spoil the per-tick comparisons.
        form->Timer1->stop(); // ticks are driven by the tests
    }

    // The grab is converted so it compares pixel for pixel with the RGB32 snapshot.
    QImage rendered() const { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    FakeScreen screen{knownScreen()};
    FakeDialogs dialogs;
    Services services{nullptr, &dialogs, &screen};
    std::unique_ptr<TCaptureRectForm> form;
};

} // namespace

TEST_F(CaptureWindow, CoversTheScreenWithItsSnapshot)
{
    // Building the form takes exactly one grab of the screen.
    EXPECT_EQ(screen.grabs, 1);
    EXPECT_EQ(form->Snapshot, screen.picture);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 640, 480));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->cursor().shape(), Qt::CrossCursor);
    // AntsPhase is shared state that starts at 128 for a new form.
    EXPECT_EQ(AntsPhase, 128);
    EXPECT_EQ(rendered(), screen.picture);
}

TEST_F(CaptureWindow, LeftReleaseEndsTheWindowWithTheDraggedArea)
{
    struct Row {
        QPoint from, to;
        QRect area; // empty: no picture
    };
    // Only drags down and to the right give a picture. A release at (900,700), beyond the screen,
    // is clipped to the 640×480 snapshot: 640 − 600 = 40 wide and 480 − 400 = 80 high.
    const std::vector<Row> rows = {
        {{100, 100}, {300, 250}, {100, 100, 200, 150}},
        {{10, 20}, {11, 21}, {10, 20, 1, 1}},
        {{50, 50}, {50, 50}, {}},       // a click
        {{300, 250}, {100, 100}, {}},   // up and left
        {{300, 250}, {400, 100}, {}},   // right but up
        {{100, 100}, {300, 100}, {}},   // no height
        {{600, 400}, {900, 700}, {600, 400, 40, 80}}, // held beyond the screen's edge
    };
    for (const Row& row : rows) {
        // Calling SetUp again replaces the form, which takes one more grab. The fixture's own form
        // plus one per row makes 8 grabs for 7 rows.
        SetUp();
        drag(*form, row.from, row.to);
        // The window closes as accepted even when the drag gives no picture; only CaptureBitmap
        // tells the two apart.
        EXPECT_EQ(form->result(), QDialog::Accepted);
        if (row.area.isEmpty()) {
            EXPECT_TRUE(form->CaptureBitmap.isNull()) << row.to.x() << "," << row.to.y();
        } else {
            EXPECT_EQ(form->CaptureBitmap.size(), row.area.size());
            EXPECT_EQ(form->CaptureBitmap, screen.picture.copy(row.area)) << row.to.x() << "," << row.to.y();
        }
    }
    EXPECT_EQ(screen.grabs, int(rows.size()) + 1) << "one grab per window: the capture comes from the snapshot";
}

TEST_F(CaptureWindow, AnyPressRestartsTheSelectionOnlyTheLeftReleaseEndsIt)
{
    leftPress(*form, {50, 50});
    leftMove(*form, {200, 200});
    // A right press while the left button is held starts a new selection at (100,120), and the old
    // outline is erased.
    send(*form, QEvent::MouseButtonPress, {100, 120}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(rendered(), screen.picture) << "the old outline is gone";
    send(*form, QEvent::MouseButtonRelease, {100, 120}, Qt::RightButton, Qt::LeftButton);
    // Releasing the right button does not end the window, so the result is still 0.
    EXPECT_EQ(form->result(), 0);
    send(*form, QEvent::MouseMove, {130, 130}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(rendered(), screen.picture) << "moves without the left button select nothing";
    leftMove(*form, {150, 160});
    leftRelease(*form, {150, 160});
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The area runs from the new anchor (100,120) to (150,160): 50 × 40.
    EXPECT_EQ(form->CaptureBitmap, screen.picture.copy(100, 120, 50, 40));
}

TEST_F(CaptureWindow, RendersTheMarchingAntsAlongTheEdges)
{
    leftPress(*form, {100, 100});
    leftMove(*form, {300, 250});
    // The first 8 pixels of the top edge from the anchor, one row per tick.
    const std::vector<std::vector<QRgb>> firstPixels = {
        {kAntsWhite, kAntsWhite, kAntsWhite, kAntsWhite, kAntsWhite, kAntsRed, kAntsRed, kAntsRed},
        {kAntsRed, kAntsRed, kAntsWhite, kAntsWhite, kAntsWhite, kAntsWhite, kAntsWhite, kAntsRed},
        {kAntsWhite, kAntsRed, kAntsRed, kAntsRed, kAntsWhite, kAntsWhite, kAntsWhite, kAntsWhite},
        {kAntsWhite, kAntsWhite, kAntsWhite, kAntsRed, kAntsRed, kAntsRed, kAntsWhite, kAntsWhite},
    };
    // Each tick compares the render with the snapshot plus antsOutline at the current AntsPhase,
    // then moves the phase on. After four ticks it is back to 128.
    for (int tick = 0; tick < 4; ++tick) {
        const QImage image = rendered();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(image.pixel(100 + i, 100), firstPixels[tick][i]) << "tick " << tick << " pixel " << i;

        QImage expected = screen.picture;
        for (const auto& edge : antsOutline({100, 100}, {300, 250}, AntsPhase))
            for (const AntsPixel& pixel : edge)
                expected.setPixel(pixel.pos, pixel.color);
        EXPECT_EQ(image, expected) << "tick " << tick;
        form->Timer1Timer();
    }
    EXPECT_EQ(AntsPhase, 128);

    leftRelease(*form, {300, 250});
    // The capture comes from the snapshot, so the ants drawn on screen do not appear in it.
    EXPECT_EQ(form->CaptureBitmap, screen.picture.copy(100, 100, 200, 150)) << "no outline in the capture";
}

TEST_F(CaptureWindow, RepaintsOnlyAroundTheOutline)
{
    form->show();
    PaintSpy spy(*form);
    // The window is shown so that real paint events arrive. qWaitFor processes events until the
    // first paint, and the spy is then cleared so only later repaints count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.painted.isEmpty(); }));
    spy.painted = {};
    leftPress(*form, {100, 100});
    leftMove(*form, {300, 250});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.painted.isEmpty(); }));
    spy.painted = {};

    form->Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.painted.isEmpty(); }));
    // A tick changes only colours, so exactly the band of outline pixels is repainted.
    EXPECT_EQ(spy.painted, antsBandRegion({100, 100}, {300, 250})) << "a tick repaints the outline only";

    spy.painted = {};
    leftMove(*form, {250, 200});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.painted.isEmpty(); }));
    // Shrinking the drag to (250,200) may repaint only the old and new erase frames. The rectangle
    // (300,100,1,151) is the old right edge, column 300 from y 100 to 250.
    const QRegion allowed = antsEraseFrame({100, 100}, {300, 250}) + antsEraseFrame({100, 100}, {250, 200});
    EXPECT_TRUE((spy.painted - allowed).isEmpty()) << "a move repaints the old and new outlines' frames only";
    EXPECT_TRUE(spy.painted.contains(QRect(300, 100, 1, 151))) << "the old right edge is erased";
}

TEST_F(CaptureWindow, TakesNoKeys)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &escape);
    // Escape is ignored, so the result stays 0 and the window keeps waiting for a drag.
    EXPECT_EQ(form->result(), 0);
}

TEST(ScreenCapture, PutsTheAreaOrAnEmptyPictureOnTheClipboard)
{
    struct Row {
        QPoint from, to;
        QRect area;
    };
    const std::vector<Row> rows = {
        {{100, 100}, {300, 250}, {100, 100, 200, 150}},
        {{100, 100}, {100, 100}, {}},
    };
    // Where the clipboard needs a focused window (Wayland), the picture goes
    // there while the capture window is still up; elsewhere once it is gone.
    for (const bool clipboardNeedsFocus : {false, true}) {
        // Each row gets its own fake screen, dialogs and services, so grab counts and messages do
        // not carry over between rows.
        for (const Row& row : rows) {
            SCOPED_TRACE(clipboardNeedsFocus ? "the clipboard needs a focused window" : "X11");
            FakeScreen screen(knownScreen());
            FakeDialogs dialogs;
            Services services{nullptr, &dialogs, &screen};
            services.clipboardNeedsFocus = clipboardNeedsFocus;
            // Putting text on the clipboard first shows that the capture replaces it rather than
            // adding to it.
            QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
            Qt::WindowStates shownState;
            QPointer<TCaptureRectForm> window;
            std::vector<bool> upWhenSet;
            // Each clipboard change records whether the capture window was visible at that moment.
            // The QPointer turns null once the window is destroyed.
            const QMetaObject::Connection watch = QObject::connect(
                QGuiApplication::clipboard(), &QClipboard::dataChanged,
                [&] { upWhenSet.push_back(window && window->isVisible()); });
            // The zero-delay shot fires once runScreenCapture has put the window in its modal
            // loop. It finds the window as the active modal widget, records its state and drags on
            // it.
            QTimer::singleShot(0, [&] {
                window = qobject_cast<TCaptureRectForm*>(QApplication::activeModalWidget());
                ASSERT_NE(window, nullptr);
                shownState = window->windowState();
                drag(*window, row.from, row.to);
            });
            EXPECT_TRUE(runScreenCapture(services, nullptr, std::chrono::milliseconds(0)));
            QObject::disconnect(watch);
            EXPECT_TRUE(shownState & Qt::WindowFullScreen);
            // Exactly one clipboard change is expected: with the window still up when the
            // clipboard needs focus, and after it is gone otherwise.
            EXPECT_EQ(upWhenSet, std::vector<bool>{clipboardNeedsFocus}) << "set once, with the window up or gone";

            const QClipboard* clipboard = QGuiApplication::clipboard();
            EXPECT_TRUE(clipboard->text().isEmpty()) << "the previous contents are replaced";
            EXPECT_TRUE(clipboard->mimeData()->hasImage());
            const QImage onClipboard = clipboard->image().convertToFormat(QImage::Format_RGB32);
            // Even a click with no area replaces the clipboard with image data; that image is
            // null.
            if (row.area.isEmpty())
                EXPECT_TRUE(onClipboard.isNull());
            else
                EXPECT_EQ(onClipboard, screen.picture.copy(row.area));
        }
    }
}

TEST(ScreenCapture, ARefusedScreenshotIsReportedAndLeavesTheClipboardAlone)
{
    FakeScreen screen(knownScreen());
    // The fake refuses the grab with this text, which the test then expects as the one message
    // shown.
    screen.refusal = u"La capture d'écran a été refusée."_qs;
    FakeDialogs dialogs;
    const Services services{nullptr, &dialogs, &screen};
    QGuiApplication::clipboard()->setText(u"avant"_qs);
    // A timer of this test's own: no capture window runs an event loop, and a
    // pending single shot would fire in whichever test runs one next.
    QTimer watch;
    watch.setSingleShot(true);
    // Closing any window that comes up stops the modal loop, so a wrong result shows as a failure
    // instead of a hang.
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a capture window came up without a snapshot";
            window->close();
        }
    });
    watch.start(0);
    EXPECT_FALSE(runScreenCapture(services, nullptr, std::chrono::milliseconds(0)));
    // The refusal is shown once, word for word, through the dialogs, and the earlier clipboard
    // text stays.
    EXPECT_EQ(dialogs.messages, QStringList{screen.refusal});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"avant"_qs);
}

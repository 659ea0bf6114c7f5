#include "platform/desktop/frame_watch.h"

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
struct Window : QWidget {
    using QWidget::destroy;
};
} // namespace

// Each showing of the window is followed by a call, also when it comes back
// on a native window of its own (a window once destroyed); nothing while
// hidden.
TEST(FrameWatch, CallsBackOnEachShownWindowsExposure)
{
    Window window;
    int calls = 0;
    auto* watch = new FrameWatch(window, [&] { ++calls; });
    for (int round = 1; round <= 2; ++round) {
        window.show();
        watch->watch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << "round " << round;
        EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; })) << "round " << round;
        window.hide();
        calls = 0;
        window.destroy(); // the next show makes a new native window
        ASSERT_EQ(window.windowHandle(), nullptr);
    }
    QExposeEvent hidden{QRegion()};
    window.winId();
    QCoreApplication::sendEvent(window.windowHandle(), &hidden);
    EXPECT_EQ(calls, 0) << "an exposure of the hidden window";
}

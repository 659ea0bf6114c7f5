#include "platform/desktop/x11/hot_key_x11.h"

#include <gtest/gtest.h>

// Offscreen there is no X11 display: the key is simply not there, and
// releasing it or dropping the service must be harmless.
TEST(X11HotKey, WithoutAnX11DisplayRegistrationFailsSilently)
{
    auto hotKey = std::make_unique<X11HotKey>();
    const quint32 id = hotKey->addAtom(QStringLiteral("Hotkey1"));
    EXPECT_EQ(id, 0u);
    EXPECT_FALSE(hotKey->registerHotKey(id));
    EXPECT_FALSE(hotKey->registerHotKey(0xC001));
    hotKey->unregisterHotKey(id);
    hotKey.reset();
}

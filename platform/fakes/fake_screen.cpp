/*
 * Serves the monitor layout and grabs from the test's picture, counting each grab.
 */
#include "platform/fakes/fake_screen.h"

Monitors FakeScreen::monitors() const
{
    if (!layout.empty())
        return layout;
    return {monitorFromDevice(QStringLiteral("fake"), picture.rect(), 1, true)};
}

QImage FakeScreen::grab(const QRect& area) const
{
    ++grabs;
    return copyDesktopArea(picture, area, monitors());
}

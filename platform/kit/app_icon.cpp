#include "platform/kit/app_icon.h"

// The resource lives in a static library: make sure the linker keeps it.
static void initResources()
{
    Q_INIT_RESOURCE(mirvane);
}

QIcon mirvaneIcon()
{
    static const bool initialised = (initResources(), true);
    Q_UNUSED(initialised);
    return QIcon(QStringLiteral(":/mirvane/mirvane.png"));
}

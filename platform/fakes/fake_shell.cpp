#include "platform/fakes/fake_shell.h"
#include "platform/kit/paths.h"

#include <QPixmap>

namespace {

// A plain 32×32 square, so tests can tell a drawn icon from none.
QIcon solidIcon(const QColor& color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

QIcon FakeShell::fileIcon(const QString& path)
{
    iconRequests.push_back(path);
    return fileExists(path) ? solidIcon(Qt::red) : QIcon();
}

QIcon FakeShell::associatedIcon(const QString& path)
{
    iconRequests.push_back(path);
    return fileExists(path) ? solidIcon(Qt::blue) : QIcon();
}

#include "platform/session/single_instance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary folder is shared ground: another local user may have made our
// folder first, to hold our lock. It is used only when it is a real folder
// (not a link) of our own, and closed to others (0700) if it was not.
bool isOwnPrivateFolder(const QByteArray& path)
{
    ::mkdir(path.constData(), 0700);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && ((st.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return own;
}

} // namespace

QString runtimeDir()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir(xdg).exists())
        return xdg;
    const QString fallback = QDir::tempPath() + QStringLiteral("/runtime-%1").arg(::getuid());
    return isOwnPrivateFolder(QFile::encodeName(fallback)) ? fallback : QString();
}

InstanceLock acquireInstanceLock(const QString& name)
{
    const QString dir = runtimeDir();
    if (dir.isEmpty())
        return InstanceLock::Unavailable;
    const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + name + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return InstanceLock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return InstanceLock::Acquired; // kept open: the lock ends with the process
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
}

/*
 * Single-instance locking uses a file named name + ".lock" in the runtime folder. A non-blocking
 * exclusive flock on it tells whether another process already holds it.
 */
#include "platform/single_instance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString runtimeDir()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // $XDG_RUNTIME_DIR is used only when it is set and exists.
    if (!xdg.isEmpty() && QDir(xdg).exists())
        return xdg;
    // The fallback folder is named after the user id, so "/tmp/runtime-1000" for uid 1000. mkdir's
    // result is not checked, so an existing folder is used as it is.
    const QString fallback = QDir::tempPath() + QStringLiteral("/runtime-%1").arg(getuid());
    ::mkdir(QFile::encodeName(fallback).constData(), 0700);
    return fallback;
}

InstanceLock acquireInstanceLock(const QString& name)
{
    const QByteArray path = QFile::encodeName(runtimeDir() + QLatin1Char('/') + name + QStringLiteral(".lock"));
    // O_CLOEXEC keeps the descriptor, and so the lock, out of programs this process starts.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return InstanceLock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return InstanceLock::Acquired; // kept open: the lock ends with the process
    const int error = errno;
    ::close(fd);
    // EWOULDBLOCK means another descriptor holds the lock. Any other flock failure reports the
    // lock as Unavailable.
    return error == EWOULDBLOCK ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
}

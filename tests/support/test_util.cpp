/*
 * Small helpers for tests: they find the fixture folder, write and read whole files, and run a
 * check without root rights.
 */
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

QString fixturesDir()
{
    const QString dir = QString::fromUtf8(qgetenv("MIRVANE_FIXTURES_DIR"));
#ifdef MIRVANE_FIXTURES_DIR
    const QString fallback = QStringLiteral(MIRVANE_FIXTURES_DIR);
#else
    const QString fallback;
#endif
    // The environment variable wins over the build-time path; a candidate counts only if it names
    // an existing folder.
    for (const QString& candidate : {dir, fallback}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return QDir(candidate).absolutePath();
    }
    return {};
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // A failed mkpath is not reported here; it shows up as the open failing below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool asOrdinaryUser(const std::function<bool()>& check)
{
    if (::geteuid() != 0)
        return check();
    constexpr uid_t kNobody = 65534;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The group is set before the user id, because once the process has given up root it can
        // no longer change its group. Exit code 2 marks an identity change that failed.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    // Only a normal exit with status 0 counts as success; a signal, code 1 or code 2 all give
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/*
 * Provides path helpers for '/'-separated names, a URL test, the executable's folder with a test
 * override held in g_executableDir, and the drive or share prefix of Windows-style paths.
 */
#include "platform/kit/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {
QString g_executableDir;
}

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    // One stat: a board checks every button's file at start.
    struct stat st {};
    // stat follows links, so a link to a regular file counts and a link to a folder does not.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString fileNamePart(const QString& path)
{
    // With no '/', lastIndexOf gives -1, so the whole text is the name and folderPart returns
    // empty. "/usr/bin/x" gives "x" and "/usr/bin/".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderPart(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isAbsoluteUrl(const QString& text)
{
    static const QRegularExpression url(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    return url.match(text).hasMatch();
}

QString executableDir()
{
    if (!g_executableDir.isEmpty())
        return g_executableDir;
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

void setExecutableDir(const QString& dir)
{
    // An empty dir clears the override; any other dir gets a trailing '/'.
    g_executableDir = dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString executablePath()
{
    return QCoreApplication::applicationFilePath();
}

QString drivePart(const QString& path)
{
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return path.left(2);
    // "\\server\share\dir" gives "\\server\share". When no backslash follows the server or the
    // share, the whole path is returned.
    if (path.startsWith(QLatin1String("\\\\"))) {
        const qsizetype server = path.indexOf(QLatin1Char('\\'), 2);
        if (server < 0)
            return path;
        const qsizetype share = path.indexOf(QLatin1Char('\\'), server + 1);
        return share < 0 ? path : path.left(share);
    }
    return {};
}

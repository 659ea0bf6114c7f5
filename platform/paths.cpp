/*
 * Holds path helpers: the name and folder parts split at the last '/', and the executable's folder
 * with a trailing '/', which setExecutableDir can replace. An empty dir clears that override.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString g_executableDir;
}

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // QFileInfo follows links, so a link to a regular file counts, while a folder or a link to one
    // does not.
    return info.exists() && info.isFile();
}

QString fileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderPart(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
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
    g_executableDir = dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString executablePath()
{
    return QCoreApplication::applicationFilePath();
}

/*
 * QtShell carries out the launcher's desktop actions with Qt. open() sends URLs and non-executable
 * files to QDesktopServices, and it starts executable files as detached processes through
 * startProcess(). Icons come from the icon theme by MIME type, with QFileIconProvider as the last
 * resort. setUpIconTheme() chooses a theme when the platform names none.
 */
#include "platform/shell_qt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace {

bool looksLikeUrl(const QString& file)
{
    const QUrl url(file);
    return url.isValid() && url.scheme().size() > 1 && !file.startsWith(QLatin1Char('/'));
}

QString resolve(const QString& file, const QString& directory)
{
    // An absolute file, or one with no directory given, is used as it stands. "bin/tool" with
    // directory "/opt" becomes "/opt/bin/tool".
    if (directory.isEmpty() || QDir::isAbsolutePath(file))
        return file;
    return QDir(directory).filePath(file);
}

} // namespace

bool QtShell::open(const QString& file, const QString& params, const QString& directory)
{
    if (file.isEmpty())
        return false;
    if (looksLikeUrl(file))
        return QDesktopServices::openUrl(QUrl(file));

    const QString path = resolve(file, directory);
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // An executable file is started rather than opened. When no directory is given, it runs in its
    // own folder.
    if (info.isFile() && info.isExecutable())
        return startProcess(path, params, directory.isEmpty() ? info.absolutePath() : directory).has_value();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

std::optional<qint64> QtShell::startProcess(const QString& program, const QString& params,
                                            const QString& directory)
{
    QProcess process;
    process.setProgram(program);
    // splitCommand splits params by spaces and honours quotes: "-a \"b c\"" gives the two
    // arguments -a and b c.
    process.setArguments(QProcess::splitCommand(params));
    process.setWorkingDirectory(directory);
    // The child reads stdin from the null device instead of the launcher's input.
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return std::nullopt;
    return pid;
}

bool QtShell::activateProcess(qint64 pid)
{
    // A detached child is reaped by init; a live one still has its /proc entry.
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = status.readAll();
    // The state letter comes two characters after the last ')' in "pid (name) S ...". The last ')'
    // is searched because the name itself may contain ')'. A zombie ('Z') counts as not running.
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z';
}

QIcon QtShell::fileIcon(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // One static database is shared by all calls.
    static QMimeDatabase mimeDatabase;
    const QMimeType mime = mimeDatabase.mimeTypeForFile(info);
    // Executable binaries get the theme's generic executable icon. The provider's icon is used
    // when the theme lacks it.
    if (info.isFile() && info.isExecutable() && mime.inherits(QStringLiteral("application/x-executable")))
        return QIcon::fromTheme(QStringLiteral("application-x-executable"), QFileIconProvider().icon(info));
    // The lookup order is the MIME type's own icon name, then its generic icon name, then the
    // provider.
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    if (icon.isNull())
        icon = QFileIconProvider().icon(info);
    return icon;
}

QIcon QtShell::associatedIcon(const QString& path)
{
    // An icon or picture file gives its own first image.
    QImageReader reader(path);
    if (reader.canRead()) {
        const QImage image = reader.read();
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    return fileIcon(path);
}

void setUpIconTheme()
{
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor")) {
        // A session with no theme, or with only hicolor, gets Adwaita from /usr/share/icons.
        // hicolor stays the fallback for names Adwaita lacks.
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

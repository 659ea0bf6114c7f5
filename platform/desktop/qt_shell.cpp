#include "platform/desktop/qt_shell.h"

#include "platform/desktop/desktop_session.h"
#include "platform/formats/desktop_entry.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// What the system can run: an ELF file or a "#!" script. A document with the
// execute bit (any file on a FAT mount, files from archives) is none. A file
// we may run but not read can only be a program. Opened without blocking, so
// a FIFO never holds the launch.
bool isProgramFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES;
    struct stat st {};
    char head[4] = {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const ssize_t got = regular ? ::read(fd, head, sizeof head) : 0;
    ::close(fd);
    const QByteArrayView start(head, got > 0 ? got : 0);
    return start.startsWith("\x7f" "ELF") || start.startsWith("#!");
}

QString resolve(const QString& file, const QString& directory)
{
    if (directory.isEmpty() || QDir::isAbsolutePath(file))
        return file;
    return QDir(directory).filePath(file);
}

bool isDesktopEntryFile(const QFileInfo& info)
{
    return info.isFile() && info.suffix() == QLatin1String("desktop");
}

std::optional<DesktopEntry> readDesktopEntry(const QString& path)
{
    // Real entries are a few kilobytes; anything huge is not one.
    constexpr qint64 kMaxEntrySize = 1024 * 1024;
    QFile file(path);
    if (file.size() > kMaxEntrySize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseDesktopEntry(file.readAll(), QLocale().name());
}

// Starts an application entry as the desktop does; the button's command line
// comes after the entry's own arguments.
bool launchDesktopEntry(const DesktopEntry& entry, const QFileInfo& info, const QString& params,
                        const QString& directory)
{
    if (!entry.tryExec.isEmpty()) {
        const QString tryExec = QDir::isAbsolutePath(entry.tryExec)
            ? entry.tryExec
            : QStandardPaths::findExecutable(entry.tryExec);
        if (tryExec.isEmpty() || !QFileInfo(tryExec).isExecutable())
            return false;
    }
    std::optional<QStringList> command = desktopEntryCommand(entry, info.absoluteFilePath());
    if (!command)
        return false;
    *command += QProcess::splitCommand(params);
    if (entry.terminal) {
        command = terminalCommand(*command, [](const QString& name) { return QStandardPaths::findExecutable(name); });
        if (!command)
            return false;
    }
    QProcess process;
    process.setProgram(command->takeFirst());
    process.setArguments(*command);
    process.setWorkingDirectory(!entry.path.isEmpty() ? entry.path
                                    : !directory.isEmpty() ? directory
                                                           : info.absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

bool openDesktopLink(const DesktopEntry& entry)
{
    const QUrl url = QDir::isAbsolutePath(entry.url) ? QUrl::fromLocalFile(entry.url) : QUrl(entry.url);
    return url.isValid() && !url.scheme().isEmpty() && QDesktopServices::openUrl(url);
}

QIcon desktopEntryIcon(const QString& path)
{
    const std::optional<DesktopEntry> entry = readDesktopEntry(path);
    if (!entry || entry->icon.isEmpty())
        return {};
    if (QDir::isAbsolutePath(entry->icon))
        return QImageReader(entry->icon).canRead() ? QIcon(entry->icon) : QIcon();
    QString name = entry->icon;
    // Some entries name a theme icon with its file's extension.
    for (const QLatin1String extension : {QLatin1String(".png"), QLatin1String(".svg"), QLatin1String(".xpm")}) {
        if (name.endsWith(extension))
            name.chop(extension.size());
    }
    return QIcon::fromTheme(name);
}

} // namespace

bool QtShell::open(const QString& file, const QString& params, const QString& directory)
{
    if (file.isEmpty())
        return false;
    const LaunchEnvironment launching;

    const QString path = resolve(file, directory);
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (isDesktopEntryFile(info)) {
        if (const std::optional<DesktopEntry> entry = readDesktopEntry(info.absoluteFilePath())) {
            if (entry->type == QLatin1String("Application"))
                return launchDesktopEntry(*entry, info, params, directory);
            if (entry->type == QLatin1String("Link"))
                return openDesktopLink(*entry);
        }
    }
    if (info.isFile() && info.isExecutable() && isProgramFile(path))
        return startProcess(path, params, directory.isEmpty() ? info.absolutePath() : directory).has_value();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool QtShell::openUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const LaunchEnvironment launching;
    return parsed.isValid() && !parsed.scheme().isEmpty() && QDesktopServices::openUrl(parsed);
}

std::optional<qint64> QtShell::startProcess(const QString& program, const QString& params,
                                            const QString& directory)
{
    const LaunchEnvironment launching;
    QProcess process;
    process.setProgram(program);
    process.setArguments(QProcess::splitCommand(params));
    process.setWorkingDirectory(directory);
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
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z';
}

QIcon QtShell::fileIcon(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (isDesktopEntryFile(info)) {
        if (const QIcon icon = desktopEntryIcon(info.absoluteFilePath()); !icon.isNull())
            return icon;
    }
    // A board holds many files of a few types: the theme is searched once a
    // type, and buttons of one type share one icon (and so one glyph).
    const QMimeType mime = m_mimeTypes.mimeTypeForFile(info);
    const bool program = info.isFile() && info.isExecutable() && mime.inherits(QStringLiteral("application/x-executable"));
    const QString key = program ? QStringLiteral("program") : mime.name();
    if (const auto it = m_typeIcons.constFind(key); it != m_typeIcons.cend())
        return *it;

    QIcon icon;
    if (program) {
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"), QFileIconProvider().icon(info));
    } else {
        icon = themeIcon(mime.iconName());
        if (icon.isNull())
            icon = themeIcon(mime.genericIconName());
        if (icon.isNull())
            icon = QFileIconProvider().icon(info);
    }
    m_typeIcons.insert(key, icon);
    return icon;
}

namespace {

bool g_themeChosenHere = false; // setUpIconTheme set the theme

// Where icons without a theme may be found: the folders the application
// names, and each data folder's "pixmaps".
QStringList looseIconFolders()
{
    QStringList folders = QIcon::fallbackSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/pixmaps");
    return folders;
}

} // namespace

QIcon QtShell::themeIcon(const QString& name)
{
    if (!std::exchange(m_themeIndexTried, true) && g_themeChosenHere)
        m_themeIndex.emplace(QIcon::themeSearchPaths(), QIcon::themeName(), QIcon::fallbackThemeName(),
                             looseIconFolders());
    if (m_themeIndex && !m_themeIndex->mayHold(name))
        return {};
    return QIcon::fromTheme(name);
}

QtShell::PictureStamp QtShell::stampOf(const QString& path)
{
    // Read straight from the file system: a modification time in local time
    // would cost a time-zone lookup for each button.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

QIcon QtShell::associatedIcon(const QString& path)
{
    // Many buttons may name the same icon file: it is read once, and again
    // only when it changed on disk. Each gets the same icon, so they also
    // share its glyph.
    const PictureStamp stamp = stampOf(path);
    if (const auto it = m_pictures.constFind(path); it != m_pictures.cend() && it->stamp == stamp)
        return it->icon;

    // An icon or picture file gives its own first image.
    QImageReader reader(path);
    if (reader.canRead()) {
        const QImage image = reader.read();
        if (!image.isNull()) {
            const QIcon icon(QPixmap::fromImage(image));
            m_pictures.insert(path, {stamp, icon});
            return icon;
        }
    }
    m_pictures.remove(path);
    return fileIcon(path);
}

void setUpIconTheme()
{
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor")) {
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        g_themeChosenHere = true;
    }
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

/*
 * Writes and removes a desktop autostart entry under <config>/autostart. desktopExecQuote makes
 * the executable path survive both the Exec key's quoting and the file's own escaping. QSaveFile
 * replaces the entry whole or not at all.
 */
#include "platform/session/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString runOnceEntryPath(const QString& configDir)
{
    const QString base = configDir.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        : configDir;
    return base + QStringLiteral("/autostart/mirvane-runonce.desktop");
}

QString desktopExecQuote(const QString& path)
{
    // Any of these characters, or any kind of space, forces quotes; a plain "/opt/mirvane/run"
    // goes out unchanged.
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`=%");
    // Outer blanks of every kind would be trimmed from the value.
    bool needsQuotes = path.isEmpty();
    for (QChar c : path)
        needsQuotes = needsQuotes || reserved.contains(c) || c.isSpace();
    if (!needsQuotes)
        return path;
    QString quoted;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // Inside the file, a backslash is itself escaped once more, and % doubled.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    // A line break would end the entry's line: the file's own escapes.
    quoted.replace(u'\n', QStringLiteral("\\n"));
    quoted.replace(u'\r', QStringLiteral("\\r"));
    return u'"' + quoted + u'"';
}

bool writeRunOnceEntry(const QString& executable, const QString& configDir)
{
    const QString path = runOnceEntryPath(configDir);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray entry = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Mirvane\n"
                             "Exec=" + desktopExecQuote(executable).toUtf8() + "\n"
                             "X-GNOME-Autostart-enabled=true\n"
                             "NoDisplay=true\n";
    // A short write or a failed commit returns false and leaves any earlier entry file in place.
    return file.write(entry) == entry.size() && file.commit();
}

void removeRunOnceEntry(const QString& configDir)
{
    // A missing entry is not an error: the result is ignored.
    QFile::remove(runOnceEntryPath(configDir));
}

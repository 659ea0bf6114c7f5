/*
 * Settings and help files are located from a few facts about the running program: the executable's
 * folder, whether an installed data folder sits beside it, and the user's XDG configuration
 * folder. settingsPath() gathers those facts and hands them to settingsPath(facts), which reads no
 * file system itself.
 */
#include "platform/session/locations.h"

#include "platform/kit/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString kIniName = QStringLiteral("mirvane.ini");
const QString kHelpName = QStringLiteral("mirvane.html");
}

// With executableDir "/opt/m/", writable and not installed, the result is "/opt/m/mirvane.ini".
// The same folder in an installed layout gives configHome + "/mirvane/mirvane.ini".
QString settingsPath(const SettingsFacts& facts)
{
    // An installed executable's folder may be writable (for root, /usr/bin
    // is): settings there would sit among the system's files.
    if (facts.iniBeside || (facts.dirWritable && !facts.installed))
        return facts.executableDir + kIniName;
    return facts.configHome + QStringLiteral("/mirvane/") + kIniName;
}

QString settingsPath()
{
    const QString dir = executableDir();
    SettingsFacts facts;
    facts.executableDir = dir;
    facts.iniBeside = fileExists(dir + kIniName);
    facts.dirWritable = QFileInfo(dir).isWritable();
    // Installed means a share/mirvane folder exists beside the executable's bin folder.
    facts.installed = !installedDataDir().isEmpty();
    facts.configHome = userConfigHome(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
    return settingsPath(facts);
}

QString userConfigHome(const QString& xdgConfigHome, const QString& home)
{
    // A relative or empty $XDG_CONFIG_HOME such as "cfg" falls through to home + "/.config".
    // cleanPath drops any trailing '/'.
    if (QDir::isAbsolutePath(xdgConfigHome))
        return QDir::cleanPath(xdgConfigHome);
    return QDir::cleanPath(home + QStringLiteral("/.config"));
}

QString installedDataDir()
{
    // executableDir ends in '/', so "/usr/bin/" gives "/usr/bin/../share/mirvane", which
    // canonicalFilePath turns into "/usr/share/mirvane".
    const QFileInfo data(executableDir() + QStringLiteral("../share/mirvane"));
    return data.isDir() ? data.canonicalFilePath() + QLatin1Char('/') : QString();
}

QString portableHelpPath()
{
    return executableDir() + kHelpName;
}

QString helpFilePath()
{
    if (fileExists(portableHelpPath()))
        return portableHelpPath();
    const QString data = installedDataDir();
    if (!data.isEmpty() && fileExists(data + kHelpName))
        return data + kHelpName;
    // locate returns an empty string when no data folder holds mirvane/mirvane.html.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mirvane/") + kHelpName);
}

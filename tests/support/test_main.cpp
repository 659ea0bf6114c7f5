#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The folder of a system database (the MIME types, the settings schemas),
// from the data folders the desktop names.
QString systemDataFolder(const QString& name, const QString& index)
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QFile::exists(dir + u'/' + name + u'/' + index))
            return dir + u'/' + name;
    }
    return {};
}

// Points the user's home and every desktop folder at empty folders of this
// run, so that no answer depends on what the machine has installed (an
// installed Mirvane's help in the system's data folders) or on what the user
// who runs the tests keeps (settings, autostart entries, user folders). Only
// the system's MIME database stays in sight (Qt has none of its own here, and
// file icons follow the file types), and its compiled settings schemas (the
// desktop's shortcut settings are read through them, from files of a test's
// own).
bool usePrivateFolders(const QString& root)
{
    const QString mime = systemDataFolder(QStringLiteral("mime"), QStringLiteral("mime.cache"));
    const QString schemas = systemDataFolder(QStringLiteral("glib-2.0/schemas"), QStringLiteral("gschemas.compiled"));
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_DATA_DIRS", "system-data"},
        {"XDG_CONFIG_DIRS", "system-config"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& [variable, name] : folders) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        if (!QDir().mkpath(path))
            return false;
        // The runtime folder must be the user's alone.
        if (qstrcmp(variable, "XDG_RUNTIME_DIR") == 0
            && !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        qputenv(variable, QFile::encodeName(path));
    }
    if (!schemas.isEmpty()
        && !(QDir().mkpath(root + QStringLiteral("/system-data/glib-2.0"))
             && QFile::link(schemas, root + QStringLiteral("/system-data/glib-2.0/schemas"))))
        return false;
    return mime.isEmpty() || QFile::link(mime, root + QStringLiteral("/system-data/mime"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folders;
    if (!folders.isValid() || !usePrivateFolders(folders.path())) {
        std::fputs("the tests' private folders could not be made\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "platform/kit/paths.h"
#include "platform/session/locations.h"
#include "test_util.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Locations, SettingsStayBesideThePortableProgramOnly)
{
    const QString beside = u"/opt/mirvane/mirvane.ini"_qs;
    const QString user = u"/home/anne/.config/mirvane/mirvane.ini"_qs;
    struct Case {
        bool iniBeside, writable, installed;
        QString expected;
    } cases[] = {
        {true, true, false, beside},   // portable, as it always was
        {true, false, false, beside},  // an existing file is kept even read-only
        {false, true, false, beside},  // a new portable copy
        {false, false, false, user},   // a read-only folder
        {false, true, true, user},     // installed, its folder writable (root and /usr/bin)
        {false, false, true, user},    // installed
        {true, false, true, beside},   // a file put beside an installed copy by hand
    };
    for (const Case& c : cases) {
        const SettingsFacts facts{u"/opt/mirvane/"_qs, c.iniBeside, c.writable, c.installed, u"/home/anne/.config"_qs};
        EXPECT_EQ(settingsPath(facts), c.expected) << c.iniBeside << c.writable << c.installed;
    }
}

TEST(Locations, UserConfigHomeIgnoresRelativeValues)
{
    EXPECT_EQ(userConfigHome(u"/x/conf"_qs, u"/home/a"_qs), u"/x/conf"_qs);
    EXPECT_EQ(userConfigHome(u"/x/conf/"_qs, u"/home/a"_qs), u"/x/conf"_qs);
    EXPECT_EQ(userConfigHome(QString(), u"/home/a"_qs), u"/home/a/.config"_qs);
    EXPECT_EQ(userConfigHome(u"conf"_qs, u"/home/a"_qs), u"/home/a/.config"_qs);
}

// An installed layout, <prefix>/bin and <prefix>/share/mirvane: the settings
// go to the user's folder, the help comes from the data folder, and a help
// page beside the executable (a portable copy's) comes first.
TEST(Locations, InstalledLayoutIsRecognised)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(u"bin"_qs));
    setExecutableDir(prefix.filePath(u"bin"_qs));
    EXPECT_TRUE(installedDataDir().isEmpty());
    EXPECT_TRUE(helpFilePath().isEmpty() || !helpFilePath().startsWith(prefix.path()));
    EXPECT_EQ(settingsPath(), prefix.filePath(u"bin/mirvane.ini"_qs)) << "a writable folder of its own: portable";

    ASSERT_TRUE(writeFile(prefix.filePath(u"share/mirvane/mirvane.html"_qs), "<html>"));
    const QString data = QDir(prefix.filePath(u"share/mirvane"_qs)).canonicalPath() + u'/';
    EXPECT_EQ(installedDataDir(), data);
    EXPECT_EQ(helpFilePath(), data + u"mirvane.html"_qs);
    qputenv("XDG_CONFIG_HOME", prefix.filePath(u"conf"_qs).toUtf8());
    EXPECT_EQ(settingsPath(), prefix.filePath(u"conf/mirvane/mirvane.ini"_qs));

    ASSERT_TRUE(writeFile(prefix.filePath(u"bin/mirvane.html"_qs), "<html>"));
    EXPECT_EQ(helpFilePath(), prefix.filePath(u"bin/mirvane.html"_qs));
    EXPECT_EQ(portableHelpPath(), prefix.filePath(u"bin/mirvane.html"_qs));
    qunsetenv("XDG_CONFIG_HOME");
    setExecutableDir(QString());
}

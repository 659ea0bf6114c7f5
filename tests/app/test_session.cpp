/*
 * Tests how the main form handles the end of a desktop session and how paths are quoted for a
 * desktop entry's Exec line. A query to end the session saves the settings file. An accepted or
 * cancelled end writes a run-once autostart entry, and only an accepted one sets SessionEnding. A
 * folder that cannot be created is reported through the dialogs stub. Each test points
 * XDG_CONFIG_HOME into the fixture's temporary folder before start() and unsets it at the end, so
 * the entry is written there.
 */
#include "form_fixture.h"

#include "platform/session/autostart.h"

#include <QDir>
#include <QFile>

TEST_F(FormTest, EndOfSessionLeavesTheRunOnceEntryAndTheFlag)
{
    // Set before start() so the run-once entry and its folder land under the temporary folder.
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_qs).toUtf8());
    TForm1& f = start();
    EXPECT_FALSE(f.SessionEnding);

    EXPECT_TRUE(f.WMQueryEndSession());
    EXPECT_TRUE(QFile::exists(iniPath()));

    f.WMEndSession(true);
    EXPECT_TRUE(f.SessionEnding);
    const QByteArray entry = readFile(runOnceEntryPath());
    EXPECT_TRUE(entry.contains("Exec=" + desktopExecQuote(executablePath()).toUtf8() + "\n")) << entry.constData();

    // A cancelled end writes the entry all the same and clears the flag.
    QFile::remove(runOnceEntryPath());
    f.WMEndSession(false);
    EXPECT_FALSE(f.SessionEnding);
    EXPECT_TRUE(QFile::exists(runOnceEntryPath()));

    removeRunOnceEntry();
    EXPECT_FALSE(QFile::exists(runOnceEntryPath()));
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(FormTest, UnwritableAutostartIsReportedAndKeepsTheFlag)
{
    // A plain file named config sits where the autostart folder would have to be created, so
    // writing the entry below it fails.
    writeFile(dir.filePath(u"config"_qs), "a file where the folder should be");
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_qs).toUtf8());
    TForm1& f = start();
    // guarded returns false because the call failed and was reported; the flag stays clear since
    // no entry could be written.
    EXPECT_FALSE(f.guarded([&] { f.WMEndSession(true); }));
    EXPECT_EQ(dialogs.errors, QStringList{u"Erreur à définition des données pour 'Mirvane'"_qs});
    EXPECT_FALSE(f.SessionEnding);
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(FormTest, ALogoutGoesOnWhenOnlyTheAutostartEntryFails)
{
    writeFile(dir.filePath(u"config"_qs), "a file where the folder should be");
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_qs).toUtf8());
    TForm1& f = start();
    EXPECT_TRUE(f.commitSession());
    EXPECT_TRUE(QFile::exists(iniPath()));
    EXPECT_EQ(dialogs.errors, QStringList{u"Erreur à définition des données pour 'Mirvane'"_qs});

    // A failed save still refuses it, and leaves no entry.
    QFile::remove(iniPath());
    // A folder at the settings path makes the save fail.
    QDir().mkpath(iniPath());
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config2"_qs).toUtf8());
    EXPECT_FALSE(f.commitSession());
    EXPECT_FALSE(QFile::exists(runOnceEntryPath()));
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(Autostart, ExecValuesAreQuotedForDesktopEntries)
{
    EXPECT_EQ(desktopExecQuote(u"/opt/mirvane/mirvane"_qs), u"/opt/mirvane/mirvane"_qs);
    EXPECT_EQ(desktopExecQuote(u"/home/moi/mes outils/mirvane"_qs), u"\"/home/moi/mes outils/mirvane\""_qs);
    // The value is quoted, the dollar sign gets a doubled backslash in front and the percent sign
    // is doubled.
    EXPECT_EQ(desktopExecQuote(u"/a$b/100%"_qs), u"\"/a\\\\$b/100%%\""_qs);
    // A line break would end the entry's line: the file's escape stands for it.
    EXPECT_EQ(desktopExecQuote(u"/tmp/deux\nlignes"_qs), u"\"/tmp/deux\\nlignes\""_qs);
    // A leading non-breaking space is enough to make the value quoted.
    EXPECT_EQ(desktopExecQuote(u"\u00a0/tmp/x"_qs), u"\"\u00a0/tmp/x\""_qs);
}

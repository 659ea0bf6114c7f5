/*
 * Builds the main window on fake shell, dialogs, screen, tray icon, hot key and, when asked,
 * desktop shortcuts, with the executable folder set to a fresh temporary folder that holds the
 * mirvane.ini file. A test sets the fixture's fields, calls start, optionally with ini contents
 * written before the window is built, then drives the window and reads back what was saved through
 * saved or savedValue. filledSlots reads the global ButtonSlots table.
 */
#pragma once

#include "app/main_window.h"
#include "components/ScrollBox.h"
#include "components/bspAppExecBtn.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/hot_key.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/shell.h"
#include "platform/desktop/tray_icon.h"
#include "platform/fakes/fake_desktop_shortcuts.h"
#include "platform/fakes/fake_dialogs.h"
#include "platform/fakes/fake_hot_key.h"
#include "platform/fakes/fake_screen.h"
#include "platform/fakes/fake_shell.h"
#include "platform/fakes/fake_tray_icon.h"
#include "platform/formats/profile.h"
#include "platform/kit/paths.h"
#include "test_util.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The indexes of the filled slots of the slot table.
inline std::vector<int> filledSlots()
{
    // Indexes come out in ascending order, and 0 counts like any other slot if it is filled.
    std::vector<int> filled;
    for (std::size_t i = 0; i < ButtonSlots.size(); ++i)
        if (ButtonSlots[i])
            filled.push_back(static_cast<int>(i));
    return filled;
}

// A main window on fakes, its executable folder a fresh temporary folder.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // start writes the ini into this folder through iniPath before the window is built.
        setExecutableDir(dir.path());
    }
    void TearDown() override
    {
        // The window is destroyed while the executable folder still points at the test's folder;
        // only then is the folder setting cleared.
        form.reset();
        setExecutableDir(QString());
    }

    TForm1& start(const QByteArray& ini = QByteArray())
    {
        // Only the default, null array skips the file; QByteArray("") is not null and writes an
        // empty mirvane.ini.
        if (!ini.isNull())
            writeFile(iniPath(), ini);
        form = std::make_unique<TForm1>(
            Services{&shell, &dialogs, &screen, &tray, &hotKey, placement, false, withShortcuts ? &shortcuts : nullptr});
        return *form;
    }

    QString iniPath() const { return dir.filePath(QStringLiteral("mirvane.ini")); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A file in the temporary folder, made on the spot.
    QString makeFile(const QString& name)
    {
        writeFile(path(name), "x");
        return path(name);
    }
    Profile saved() const { return Profile::load(iniPath()); }
    QString savedValue(const char* key) const
    {
        // The "<absent>" default tells a missing key from an empty value in the "boutons" section.
        return saved().readString(QStringLiteral("boutons"), QString::fromUtf8(key), QStringLiteral("<absent>"));
    }
    QPoint placeOf(const TbspRunAppBtn* button) const { return form->ScrollBox1->placeOf(button); }

    QTemporaryDir dir;
    FakeShell shell;
    FakeDialogs dialogs;
    FakeScreen screen;
    FakeTrayIcon tray;
    FakeHotKey hotKey;
    FakeDesktopShortcuts shortcuts;
    bool withShortcuts = false; // the desktop has shortcut settings of its own (GNOME)
    WindowPlacement placement = WindowPlacement::ByProgram;
    std::unique_ptr<TForm1> form;
};

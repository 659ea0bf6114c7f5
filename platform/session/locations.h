#pragma once

#include <QString>

// Where Mirvane's files are: its settings and its help.

// Where "mirvane.ini" lives. Beside the executable when it is already there,
// or when that folder is writable and is not an installed program's (portable
// use); otherwise in the user's configuration folder, mirvane/ inside it.
// Reading and writing follow the same rule.
struct SettingsFacts {
    QString executableDir;   // with its trailing '/'
    bool iniBeside = false;  // mirvane.ini exists there
    bool dirWritable = false;
    bool installed = false;  // the executable sits in an installed layout
    QString configHome;      // the user's configuration folder
};

QString settingsPath(const SettingsFacts& facts);
// The facts of this run.
QString settingsPath();

// $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config
// (relative values are ignored, as the base-directory rules say).
QString userConfigHome(const QString& xdgConfigHome, const QString& home);

// The installed data folder, "<prefix>/share/mirvane/" for an executable in
// "<prefix>/bin/", with its trailing '/'; empty when there is none.
QString installedDataDir();

// The help page, "mirvane.html": beside the executable (portable), else in
// the installed data folder, else in the desktop's data folders; empty when
// none has it.
QString helpFilePath();
// Where a portable copy keeps it, named when none is found.
QString portableHelpPath();

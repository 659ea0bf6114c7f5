#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The keys of a desktop entry file's [Desktop Entry] group that a launcher
// needs, with the string escapes (\s \n \t \r \\) already undone.
struct DesktopEntry {
    QString type;
    QString name;
    QString exec;
    QString tryExec;
    QString path;
    QString icon;
    QString url;
    bool terminal = false;
};

// Reads the [Desktop Entry] group of a desktop entry file; nullopt when the
// file has no such group. Name takes the variant of `locale` ("fr_FR",
// "sr_RS@latin", with or without an encoding) when the file has one.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& bytes, const QString& locale = QString());

// Splits an Exec value into its words: blanks separate them, double quotes
// group them (\" \` \$ \\ escaped inside), single quotes too. nullopt for an
// unbalanced quote or a shell character ($ ` | & ; < > ( )) left unquoted,
// whose meaning only a shell would give.
std::optional<QStringList> splitDesktopExec(const QString& exec);

// Expands the field codes of split Exec words for a launch without files:
// %f %F %u %U and the deprecated %d %D %n %N %v %m vanish, %i gives
// "--icon" and the Icon, %c the Name, %k `entryPath`, %% a percent sign.
// A word left empty by the expansion is dropped. nullopt for an unknown code.
std::optional<QStringList> expandDesktopFieldCodes(const QStringList& words, const DesktopEntry& entry,
                                                   const QString& entryPath);

// The program and arguments an application entry runs: its Exec split and
// expanded; nullopt when Exec is empty, malformed or names no program.
std::optional<QStringList> desktopEntryCommand(const DesktopEntry& entry, const QString& entryPath);

// `command` run inside the first terminal emulator `findExecutable` knows
// (x-terminal-emulator first), each with its own option for the command to
// run; nullopt when none is there.
std::optional<QStringList> terminalCommand(const QStringList& command,
                                           const std::function<QString(const QString&)>& findExecutable);

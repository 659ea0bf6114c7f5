#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What a start of the program was asked to do. A bare start runs the program
// (or ends silently when it already runs); the others are sent to the running
// instance, or performed by a new one when none runs.
enum class Command { None, Show, Hide, Toggle, Capture, Loupe, Clipboard, Quit, ForgetShortcut, Help, Version };

struct CommandLine {
    Command command = Command::None;
    QString error; // French, for the standard error; empty when the line is valid
};

// The arguments after the program's name: none, or exactly one option.
CommandLine parseCommandLine(const QStringList& arguments);

// The word that carries a command over the instance channel, and back.
QString commandWord(Command command);
std::optional<Command> commandFromWord(const QString& word);

// The texts of --help and --version.
QString helpText();
QString versionText();

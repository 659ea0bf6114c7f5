#pragma once

#include <QString>

// The once-only start at the next login: an autostart entry that the program
// removes again when it starts, as Windows deletes a RunOnce value it ran.
// `configDir` is $XDG_CONFIG_HOME (or ~/.config) unless a test gives one.
QString runOnceEntryPath(const QString& configDir = {});
// Writes (or replaces) the entry whose Exec starts `executable`.
bool writeRunOnceEntry(const QString& executable, const QString& configDir = {});
void removeRunOnceEntry(const QString& configDir = {});
// The Exec value for a path: quoted and escaped as desktop entries want.
QString desktopExecQuote(const QString& path);

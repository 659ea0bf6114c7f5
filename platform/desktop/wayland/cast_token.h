#pragma once

#include <QString>

// The desktop's permission to share the screen again without asking: the
// restore token the screen cast portal gave, kept in a file of its own.

// The token in `path`; empty when there is none or the file is damaged
// (the desktop then asks the user again).
QString readCastToken(const QString& path);
// Keeps `token` in `path`, readable by its owner only, replacing the old one
// whole; false when it could not be written (the desktop asks again next time).
bool writeCastToken(const QString& path, const QString& token);

#pragma once

#include <QString>

// The folder of Windows-made fixtures (its lnk/ holds the shortcut files);
// empty when it is not there, and tests that need it skip.
QString fixturesDir();

// Writes `bytes` to `path`, creating folders; returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

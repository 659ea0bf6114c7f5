#pragma once

#include <QString>

#include <functional>

// The folder of Windows-made fixtures (its lnk/ holds the shortcut files);
// empty when it is not there, and tests that need it skip.
QString fixturesDir();

// Writes `bytes` to `path`, creating folders; returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Runs `check` with the rights of an ordinary user, so that file modes count
// even when the tests run as root: as root it runs in a child process that
// takes the identity of "nobody"; otherwise in place. Its result, or false
// when the child could not run.
bool asOrdinaryUser(const std::function<bool()>& check);

#pragma once

#include <QString>

// The launcher's one existence test: an existing regular file (links
// followed); false for a folder or a missing path.
bool fileExists(const QString& path);

// The part after the last '/', and the part up to and including it. On Linux
// '/' is the only delimiter: a file name may hold ':' or '\'.
QString fileNamePart(const QString& path);
QString folderPart(const QString& path);

// True for a text a button stores as a URL: a scheme of two or more
// characters followed by "://" ("https://…", "file:///…"). A file name with a
// colon ("run:me.sh", "https:hote") is no URL.
bool isAbsoluteUrl(const QString& text);

// The folder of the running executable, with a trailing '/'. Tests point it
// elsewhere with setExecutableDir.
QString executableDir();
void setExecutableDir(const QString& dir);
// The full path of the running executable.
QString executablePath();

// The drive part of a path: "D:" for a drive path, "\\server\share" for a
// network path, and the empty text otherwise (every POSIX path).
QString drivePart(const QString& path);

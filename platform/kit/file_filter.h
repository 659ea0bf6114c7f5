#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One entry of a class-library filter: the text the list shows, and the
// patterns a name is matched with.
struct FileFilter {
    QString description;
    QStringList patterns;
};
// "Desc|*.a;*.b|Other|*.*" → its entries, in order.
std::vector<FileFilter> parseFileFilter(const QString& filter);
// Qt's name filter for an entry: the description, then the patterns in
// parentheses. "*.*" matches every name, with or without a dot, as it does
// where the filter format comes from.
QString qtNameFilter(const FileFilter& entry);
// The suffix a bare name gets when saved under `entry`: the extension of its
// first pattern when that names one ("*.jpeg" → "jpeg"), else `defaultExt`.
// No default extension, no suffix.
QString suffixForFilter(const FileFilter& entry, const QString& defaultExt);
// `path` with ".suffix" added when its name has no extension of its own.
QString withSuffix(const QString& path, const QString& suffix);

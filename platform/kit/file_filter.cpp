/*
 * Splits a "description|patterns|…" filter into entries and turns an entry into Qt's name-filter
 * text. It also picks the suffix that a bare save name gets from the chosen entry's first pattern.
 */
#include "platform/kit/file_filter.h"

#include <algorithm>

std::vector<FileFilter> parseFileFilter(const QString& filter)
{
    std::vector<FileFilter> entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are read in pairs, so a trailing description with no pattern part is dropped:
    // "A|*.a|B" gives one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.push_back({parts.at(i), parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    return entries;
}

QString qtNameFilter(const FileFilter& entry)
{
    QStringList patterns;
    for (const QString& pattern : entry.patterns)
        patterns << (pattern.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : pattern.trimmed());
    // Qt reads the patterns from the trailing parentheses.
    return entry.description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString withSuffix(const QString& path, const QString& suffix)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Any dot in the name counts as an extension of its own, a leading one too. So "dir/.cfg" and
    // "dir/" stay as they are, while "dir/photo" with "png" becomes "dir/photo.png".
    if (suffix.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString suffixForFilter(const FileFilter& entry, const QString& defaultExt)
{
    if (defaultExt.isEmpty() || entry.patterns.isEmpty())
        return defaultExt;
    const QString first = entry.patterns.constFirst().trimmed();
    if (!first.startsWith(QLatin1String("*.")))
        return defaultExt;
    const QString extension = first.mid(2);
    static const QString wildcards = QStringLiteral("*?[]");
    // Patterns such as "*.*" or "*.jp?g" name no single extension, so the default is kept.
    if (extension.isEmpty() || std::any_of(extension.begin(), extension.end(),
                                           [](QChar c) { return wildcards.contains(c); }))
        return defaultExt;
    return extension;
}

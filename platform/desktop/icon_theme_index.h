#pragma once

#include "platform/formats/icon_theme_cache.h"

#include <QString>
#include <QStringList>

#include <vector>

// Answers, from the themes' cache files, whether an icon name can be found at
// all: looking up a name no theme holds walks every folder of the theme and
// of each theme it inherits from, which costs more than a whole board. Where
// a theme has no cache, or one older than its folders, nothing is known and
// every name may be there.
class IconThemeIndex {
public:
    // `theme` and the themes it inherits from, then `fallbackTheme`, in each
    // of `searchPaths`; `fallbackPaths` hold loose icon files.
    IconThemeIndex(const QStringList& searchPaths, const QString& theme, const QString& fallbackTheme,
                   const QStringList& fallbackPaths);

    // False only when no theme holds `name` or a shorter form of it cut at a
    // dash ("text-plain", "text"), and no fallback folder has such a file.
    bool mayHold(const QString& name) const;

private:
    void addTheme(const QStringList& searchPaths, const QString& theme, QStringList& pending);

    std::vector<IconThemeCache> m_caches;
    QStringList m_seen;
    QStringList m_fallbackPaths;
    bool m_unknown = false;
};

/*
 * Builds a palette once for each base cacheKey, role and RGBA colour, with every brush of every
 * group set explicitly. Later calls with the same key get back that stored palette, and entries
 * are never removed.
 */
#include "platform/kit/lasting_palette.h"

#include <map>
#include <tuple>

QPalette lastingPalette(const QPalette& base, QPalette::ColorRole role, const QColor& color)
{
    static std::map<std::tuple<qint64, int, QRgb>, QPalette> made;
    const auto key = std::make_tuple(base.cacheKey(), int(role), color.rgba());
    if (const auto it = made.find(key); it != made.end())
        return it->second;
    QPalette palette = base;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int each = 0; each < QPalette::NColorRoles; ++each) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(each);
            // Other roles are set again to their own brush, so that every role counts as set and
            // none is left for Qt to resolve.
            palette.setBrush(g, r, r == role ? QBrush(color) : palette.brush(g, r));
        }
    }
    return made.emplace(key, palette).first->second;
}

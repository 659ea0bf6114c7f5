/*
 * Keeps one rectangle per key, plus a count per edge value of how many stored rectangles reach it,
 * for right and bottom edges separately. set and remove keep those counts in step with the
 * rectangles, and bottomRight reads the largest edges from the ordered maps.
 */
#include "components/child_extent.h"

#include <algorithm>

void ChildExtent::add(std::map<int, int>& edges, int edge)
{
    ++edges[edge];
}

void ChildExtent::drop(std::map<int, int>& edges, int edge)
{
    const auto it = edges.find(edge);
    // Erasing an edge at zero keeps only edges still reached, so rbegin is always the current
    // maximum.
    if (it != edges.end() && --it->second == 0)
        edges.erase(it);
}

void ChildExtent::set(const void* key, const QRect& rect)
{
    const auto it = m_rects.find(key);
    if (it != m_rects.end()) {
        // An unchanged rectangle returns early; otherwise the old edges are dropped before the new
        // ones are added, so no key is counted twice.
        if (*it == rect)
            return;
        drop(m_rights, it->right());
        drop(m_bottoms, it->bottom());
        m_rects.erase(it);
    }
    if (rect.isNull())
        return;
    m_rects.insert(key, rect);
    add(m_rights, rect.right());
    add(m_bottoms, rect.bottom());
}

void ChildExtent::remove(const void* key)
{
    set(key, QRect());
}

void ChildExtent::clear()
{
    m_rects.clear();
    m_rights.clear();
    m_bottoms.clear();
}

QPoint ChildExtent::bottomRight(const QRect& base) const
{
    if (m_rects.isEmpty())
        return base.bottomRight();
    QPoint corner(m_rights.rbegin()->first, m_bottoms.rbegin()->first);
    // A null base takes no part in a union.
    if (!base.isNull())
        corner = QPoint(std::max(corner.x(), base.right()), std::max(corner.y(), base.bottom()));
    return corner;
}

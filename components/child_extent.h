#pragma once

#include <QHash>
#include <QRect>

#include <map>

// The right and bottom edges reached by a set of rectangles, each known by a
// key. Changing, adding or dropping one rectangle costs O(log n), so a box
// that follows thousands of children never walks them all again.
class ChildExtent {
public:
    // Sets the rectangle counted for `key` (of no negative size); a null
    // rectangle counts nothing, as in a union of rectangles.
    void set(const void* key, const QRect& rect);
    void remove(const void* key);
    void clear();

    // The union's right and bottom edges with `base` (the union of nothing but
    // `base` when no rectangle is counted).
    QPoint bottomRight(const QRect& base) const;

private:
    static void add(std::map<int, int>& edges, int edge);
    static void drop(std::map<int, int>& edges, int edge);

    QHash<const void*, QRect> m_rects;
    std::map<int, int> m_rights;  // edge -> how many rectangles reach it
    std::map<int, int> m_bottoms;
};

#pragma once

#include "components/child_extent.h"

#include <QScrollArea>

// A scroll box whose children are placed by Left/Top relative to its visible
// origin, the way the class library's scroll box places them: a place shifts
// when the box scrolls. The scroll range grows to show every child.
class ScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollBox(QWidget* parent = nullptr);

    // The widget that holds the children.
    QWidget* board() const { return m_board; }

    QPoint placeOf(const QWidget* child) const;
    void place(QWidget* child, QPoint visiblePlace);
    // Width of the box with its frame, as the class library reports it.
    int outerWidth() const { return width(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Counts the child's rectangle as it is now: shown children only.
    void count(const QWidget* child);
    void updateRange();

    QWidget* m_board;
    ChildExtent m_extent;
};

/*
 * Keeps a scroll area's inner board just large enough for the viewport and every shown child. The
 * filter watches the board for children coming and going and each child for moves, resizes and
 * visibility, records that child's rectangle in m_extent, and then resizes the board from its
 * bottom-right corner.
 */
#include "components/ScrollBox.h"

#include <QChildEvent>
#include <QEvent>
#include <QScrollBar>

ScrollBox::ScrollBox(QWidget* parent)
    : QScrollArea(parent)
    , m_board(new QWidget)
{
    setWidget(m_board);
    // The board's size comes only from updateRange, not from the scroll area.
    setWidgetResizable(false);
    m_board->setAutoFillBackground(false);
    m_board->installEventFilter(this);
    viewport()->setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
}

QPoint ScrollBox::placeOf(const QWidget* child) const
{
    // When scrolled, the board's position is negative: a board at (0, -200) and a child at (10,
    // 250) give (10, 50) in the viewport; place does the reverse.
    return child->pos() + m_board->pos();
}

void ScrollBox::place(QWidget* child, QPoint visiblePlace)
{
    child->move(visiblePlace - m_board->pos());
}

bool ScrollBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_board) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
                child->installEventFilter(this);
                count(child);
            }
            updateRange();
        } else if (event->type() == QEvent::ChildRemoved) {
            // The child may be half destroyed: only its address is used.
            m_extent.remove(static_cast<QChildEvent*>(event)->child());
            updateRange();
        }
    } else if (watched->parent() == m_board) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            count(static_cast<QWidget*>(watched));
            updateRange();
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateRange();
}

void ScrollBox::count(const QWidget* child)
{
    // A hidden child stores an empty rectangle, so it no longer widens the board.
    m_extent.set(child, child->isHidden() ? QRect() : child->geometry());
}

void ScrollBox::updateRange()
{
    // The range covers the viewport and every shown child. Each event above
    // updates one child's share, so a change costs O(log n), not a walk over
    // the whole board.
    const QPoint corner = m_extent.bottomRight(QRect(QPoint(0, 0), viewport()->size()));
    // The corner is the last pixel inside, so a corner at (799, 599) gives a board of 800 by 600.
    const QSize size(corner.x() + 1, corner.y() + 1);
    if (m_board->size() != size)
        m_board->resize(size);
}

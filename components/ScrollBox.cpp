#include "components/ScrollBox.h"

#include <QChildEvent>
#include <QEvent>
#include <QScrollBar>

ScrollBox::ScrollBox(QWidget* parent)
    : QScrollArea(parent)
    , m_board(new QWidget)
{
    setWidget(m_board);
    setWidgetResizable(false);
    m_board->setAutoFillBackground(false);
    m_board->installEventFilter(this);
    viewport()->setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
}

QPoint ScrollBox::placeOf(const QWidget* child) const
{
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
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
            updateRange();
        } else if (event->type() == QEvent::ChildRemoved) {
            updateRange();
        }
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
               || event->type() == QEvent::Hide) {
        updateRange();
    }
    return QScrollArea::eventFilter(watched, event);
}

void ScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateRange();
}

void ScrollBox::updateRange()
{
    QRect extent(QPoint(0, 0), viewport()->size());
    for (const QObject* object : m_board->children()) {
        if (const auto* child = qobject_cast<const QWidget*>(object); child && !child->isHidden())
            extent |= child->geometry();
    }
    const QSize size(extent.right() + 1, extent.bottom() + 1);
    if (m_board->size() != size)
        m_board->resize(size);
}

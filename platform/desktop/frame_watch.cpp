/*
 * Filters the events of the widget's native window and calls back on each expose while the widget
 * is visible. watch() moves the filter whenever Qt has given the widget another native window.
 */
#include "platform/desktop/frame_watch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

FrameWatch::FrameWatch(QWidget& window, std::function<void()> exposed)
    : QObject(&window)
    , m_window(window)
    , m_exposed(std::move(exposed))
{
}

void FrameWatch::watch()
{
    QWindow* handle = m_window.windowHandle();
    if (!handle || handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    handle->installEventFilter(this);
    m_handle = handle;
}

bool FrameWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_handle && event->type() == QEvent::Expose && m_window.isVisible())
        m_exposed();
    return QObject::eventFilter(watched, event);
}

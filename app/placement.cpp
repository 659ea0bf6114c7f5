#include "app/main_window.h"

#include "app/shortcut_offer.h"

#include "platform/desktop/frame_watch.h"
#include "platform/desktop/window_placement.h"

#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>

// The placement is the outer rectangle, frame included, as the configuration
// stores it. Qt places a window by its frame but sizes it by its client area,
// and a window manager's frame is known only once the window is shown (and
// may change later). So the client size is fitted again each time the frame
// changes, keeping the outer rectangle; only the rectangles seen between
// such fits are the user's.

QRect TForm1::normalPlacement() const
{
    const QRect window = isVisible() && windowState() == Qt::WindowNoState && frameMarginsSize() == m_fittedFrame
        ? frameGeometry()
        : (m_normalRect.isValid() ? m_normalRect : QRect(frameGeometry().topLeft(), kDesignedSize));
    return placementToStore(m_services.placement, window, m_storedTopLeft);
}

QSize TForm1::frameMarginsSize() const
{
    return frameGeometry().size() - size();
}

void TForm1::applyPlacement(const QRect& normal)
{
    m_normalRect = normal;
    m_storedTopLeft = normal.topLeft();
    m_placed = m_services.placement == WindowPlacement::ByProgram;
    if (m_placed)
        QMainWindow::move(normal.topLeft());
    resize(normal.size() - m_fittedFrame);
}

bool TForm1::fitToFrame()
{
    const QSize frame = frameMarginsSize();
    if (frame == m_fittedFrame || !isVisible() || windowState() != Qt::WindowNoState)
        return false;
    const QRect outer = m_normalRect.isValid() ? m_normalRect : QRect(frameGeometry().topLeft(), kDesignedSize);
    m_fittedFrame = frame;
    setMinimumSize(kDesignedSize - frame);
    if (m_placed && frameGeometry().topLeft() != outer.topLeft())
        QMainWindow::move(outer.topLeft());
    resize(outer.size() - frame);
    return true;
}

void TForm1::rememberNormalPlacement()
{
    if (windowState() == Qt::WindowNoState && isVisible())
        m_normalRect = frameGeometry();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    fitToFrame();
    if (m_shortcutOffer)
        m_shortcutOffer->windowShown();
    // A frame drawn by the program itself (Qt's title bar in a Wayland
    // session without server-side decorations), or one a window manager puts
    // around the client where it stands, may come with no move or resize;
    // the window's exposure follows it: fitted there, before the first
    // picture, or the first map would be the frame larger than every later
    // one.
    if (!m_frameWatch)
        m_frameWatch = new FrameWatch(*this, [this] { fitToFrame(); });
    m_frameWatch->watch();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!fitToFrame())
        rememberNormalPlacement();
    configChanged();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!fitToFrame())
        rememberNormalPlacement();
    configChanged();
}

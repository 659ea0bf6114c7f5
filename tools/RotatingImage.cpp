#include "tools/RotatingImage.h"

#include "platform/desktop/screen.h"
#include "tools/rotation.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

TRotatingImage::TRotatingImage(QWidget* parent)
    : QWidget(parent)
{
}

TRotatingImage::~TRotatingImage() = default;

const QImage& TRotatingImage::Picture() const
{
    takePictureBack();
    return m_picture;
}

void TRotatingImage::setPicture(const QImage& picture)
{
    m_pictureOnServer = false;
    m_picture = picture;
    rebuild();
}

void TRotatingImage::clearPicture()
{
    m_pictureOnServer = false;
    m_picture = QImage();
    rebuild();
}

void TRotatingImage::drawOnCanvas(const std::function<void(QPainter&)>& draw)
{
    takePictureBack();
    if (m_picture.isNull()) {
        m_picture = QImage(canvasSize(), QImage::Format_RGB32);
        m_picture.fill(Qt::white);
    }
    {
        QPainter painter(&m_picture);
        draw(painter);
    }
    rebuild();
}

void TRotatingImage::refillCanvas(const std::function<void(QImage&)>& fill)
{
    const qreal ratio = devicePixelRatioF();
    const QSize size = canvasAt(ratio);
    m_pictureOnServer = false;
    // A picture someone else holds (the clipboard, a saved copy) stays theirs.
    if (m_picture.size() != size || m_picture.format() != QImage::Format_RGB32 || !m_picture.isDetached())
        m_picture = QImage(size, QImage::Format_RGB32);
    fill(m_picture);
    // Painted at once rather than at the next pass of the event loop.
    m_rotatedStale = true;
    updateOpacity(ratio);
    if (!paintStraight(ratio))
        repaint();
}

void TRotatingImage::paintStraightOn(const Screen* screen)
{
    takePictureBack();
    m_straightScreen = screen;
    m_painter.reset();
}

// Nothing of its window lies over the view: each parent shows it whole and
// no widget stacked above it on the way up overlaps it.
bool TRotatingImage::uncovered() const
{
    QRect area = rect();
    for (const QWidget* child = this; !child->isWindow(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        if (!parent)
            return false;
        area.translate(child->pos());
        if (!parent->rect().contains(area))
            return false;
        bool above = false;
        for (const QObject* object : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(object);
            if (sibling == child)
                above = true;
            else if (above && sibling && !sibling->isWindow() && sibling->isVisible() && sibling->geometry().intersects(area))
                return false;
        }
    }
    return true;
}

// Whether the view may be painted straight into its window now: shown,
// exposed, with nothing of its window over it.
bool TRotatingImage::straightPossible() const
{
    if (!m_straightScreen || !isVisible() || !updatesEnabled() || !uncovered())
        return false;
    const QWindow* handle = window()->windowHandle();
    return handle && handle->isExposed();
}

// The view's top-left in its window's device pixels.
QPoint TRotatingImage::viewInWindow(qreal ratio) const
{
    const QPoint offset = mapTo(window(), QPoint(0, 0));
    return QPoint(qRound(offset.x() * ratio), qRound(offset.y() * ratio));
}

WindowPainter* TRotatingImage::painterFor(QWidget* top)
{
    if (!m_painter || m_painter->window() != top->winId()) {
        takePictureBack(); // from the old window's painter
        m_painter = m_straightScreen->windowPainter(top);
    }
    return m_painter.get();
}

// The window shows a newer view than the toolkit's buffer holds: the buffer
// catches up before it is shown again (see eventFilter()).
void TRotatingImage::paintedPastBuffer(QWindow* handle)
{
    if (m_watchedWindow != handle) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = handle;
        handle->installEventFilter(this);
    }
    m_bufferBehind = true;
}

// The pixels paintEvent() would set, put straight into the window. The
// toolkit's buffer keeps the older view until it next paints the view, which
// it is made to do before it shows the buffer again (see eventFilter()).
bool TRotatingImage::paintStraight(qreal ratio)
{
    if (m_picture.isNull() || !coversView(ratio) || !straightPossible())
        return false;
    takePictureBack();
    QWidget* top = window();
    const bool asItIs = pictureAsItIs(ratio);
    const QImage& shown = asItIs ? m_picture : rotatedImage();
    const QPoint origin = asItIs ? pictureOrigin(ratio) : squareOrigin(shown.width(), ratio);
    const QRect part = QRect(-origin, canvasAt(ratio)) & shown.rect();
    WindowPainter* painter = painterFor(top);
    if (!painter || !painter->paint(shown, part, viewInWindow(ratio) + origin + part.topLeft()))
        return false;
    paintedPastBuffer(top->windowHandle());
    return true;
}

bool TRotatingImage::showEnlargedScreen(const QRect& square, int zoom)
{
    const qreal ratio = devicePixelRatioF();
    const QSize size = canvasAt(ratio);
    if (zoom <= 0 || square.size() * zoom != size || m_angle != 0 || !straightPossible())
        return false;
    // A picture of the view's size stands for the window system's: its
    // buffer is reused where no one else holds it.
    if (m_picture.size() != size || m_picture.format() != QImage::Format_RGB32 || !m_picture.isDetached())
        m_picture = QImage(size, QImage::Format_RGB32);
    if (!pictureAsItIs(ratio))
        return false;
    QWidget* top = window();
    const QPoint origin = pictureOrigin(ratio);
    const QRect part = QRect(-origin, size) & m_picture.rect();
    WindowPainter* painter = painterFor(top);
    if (!painter || !painter->paintEnlargedScreen(square, zoom, part, viewInWindow(ratio) + origin + part.topLeft()))
        return false;
    m_pictureOnServer = true;
    m_rotatedStale = true;
    updateOpacity(ratio);
    paintedPastBuffer(top->windowHandle());
    return true;
}

// A painter whose pixels lie above the toolkit's shows what the toolkit
// paints too, or steps aside where the view may not be painted straight (a
// widget over it, no picture): the toolkit's buffer shows then, once it
// holds the newest view.
void TRotatingImage::paintAbove(qreal ratio)
{
    if (!m_painter || !m_painter->above())
        return;
    const bool behind = m_bufferBehind;
    if (paintStraight(ratio))
        m_bufferBehind = behind;
    else if (behind)
        update();
    else
        m_painter->withdraw();
}

// Hidden, the window may lose its surface: a painter above it is made anew.
void TRotatingImage::hideEvent(QHideEvent* event)
{
    if (m_painter && m_painter->above())
        m_painter.reset();
    QWidget::hideEvent(event);
}

// The window system's picture, read into ours.
void TRotatingImage::takePictureBack() const
{
    if (!m_pictureOnServer)
        return;
    m_pictureOnServer = false;
    const QImage back = m_painter ? m_painter->enlargedScreen() : QImage();
    if (back.size() == m_picture.size())
        m_picture = back;
    else
        m_picture.fill(toQColor(m_color));
}

// The window is to show its buffer again (uncovered, mapped): the view is
// painted into the buffer first if it lags behind the window.
bool TRotatingImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Expose && m_bufferBehind)
        update();
    return QWidget::eventFilter(watched, event);
}

QSize TRotatingImage::canvasSize() const
{
    return canvasAt(devicePixelRatioF());
}

// The view's size at `ratio` device pixels a logical one. The ratio is read
// once for a whole step or paint: it goes through the window and its screen.
QSize TRotatingImage::canvasAt(qreal ratio) const
{
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

void TRotatingImage::setAngle(double degrees)
{
    const double angle = normalizedAngle(degrees);
    if (angle == m_angle)
        return;
    m_angle = angle;
    rebuild();
}

void TRotatingImage::setCenter(bool center)
{
    if (center == m_center)
        return;
    m_center = center;
    updateOpacity(devicePixelRatioF());
    update();
}

void TRotatingImage::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    rebuild();
}

const QImage& TRotatingImage::rotatedImage() const
{
    if (m_rotatedStale) {
        takePictureBack();
        m_rotated = rotatePicture(m_picture, m_angle, toQColor(m_color));
        m_rotatedStale = false;
    }
    return m_rotated;
}

void TRotatingImage::rebuild()
{
    m_rotatedStale = true;
    updateOpacity(devicePixelRatioF());
    update();
}

// Top-left, in device pixels, of a square of `side` turned in: centred in
// the view with Center, else at its top-left.
QPoint TRotatingImage::squareOrigin(int side, qreal ratio) const
{
    if (!m_center)
        return QPoint(0, 0);
    const QSize canvas = canvasAt(ratio);
    return QPoint((canvas.width() - side) / 2, (canvas.height() - side) / 2);
}

// Where the picture lies in the view at angle 0: at the middle of its square.
QPoint TRotatingImage::pictureOrigin(qreal ratio) const
{
    const int side = rotationSquareSide(m_picture.width(), m_picture.height());
    return squareOrigin(side, ratio) + QPoint((side - m_picture.width()) / 2, (side - m_picture.height()) / 2);
}

// At angle 0, a picture that covers the whole view leaves nothing of its
// square's colour to see: the view shows the picture as it is.
bool TRotatingImage::pictureAsItIs(qreal ratio) const
{
    return m_angle == 0 && !m_picture.isNull()
        && QRect(pictureOrigin(ratio), m_picture.size()).contains(QRect(QPoint(0, 0), canvasAt(ratio)));
}

// Whether the paint sets every pixel of the view.
bool TRotatingImage::coversView(qreal ratio) const
{
    if (m_picture.isNull())
        return false;
    if (pictureAsItIs(ratio))
        return true;
    const int side = rotationSquareSide(m_picture.width(), m_picture.height());
    return QRect(squareOrigin(side, ratio), QSize(side, side)).contains(QRect(QPoint(0, 0), canvasAt(ratio)));
}

// A view that paints all of itself spares the repaint of what lies under it.
void TRotatingImage::updateOpacity(qreal ratio)
{
    const bool opaque = coversView(ratio);
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void TRotatingImage::resizeEvent(QResizeEvent* event)
{
    updateOpacity(devicePixelRatioF());
    QWidget::resizeEvent(event);
}

void TRotatingImage::paintEvent(QPaintEvent* event)
{
    if ((QRegion(rect()) - event->region()).isEmpty())
        m_bufferBehind = false;
    const qreal ratio = devicePixelRatioF();
    paintAbove(ratio);
    if (m_picture.isNull())
        return;
    takePictureBack();
    // Drawn in device pixels: one picture pixel on one screen pixel.
    QPainter painter(this);
    if (ratio != 1)
        painter.scale(1 / ratio, 1 / ratio);
    if (pictureAsItIs(ratio)) {
        painter.drawImage(pictureOrigin(ratio), m_picture);
    } else {
        const QImage& rotated = rotatedImage();
        painter.drawImage(squareOrigin(rotated.width(), ratio), rotated);
    }
    // The device ratio changed under a picture of the old size: paint what
    // lies under the view again from the next frame on if it no longer covers it.
    if (testAttribute(Qt::WA_OpaquePaintEvent) != coversView(ratio)) {
        updateOpacity(ratio);
        update();
    }
}

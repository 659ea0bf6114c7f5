#include "tools/CaptureRect.h"

#include "platform/desktop/dialogs.h"
#include "platform/desktop/monitor_layout.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/services.h"
#include "tools/marching_ants.h"
#include "tools/paint_rects.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QtMath>
#include <QTimer>
#include <algorithm>

quint8 AntsPhase = kAntsStartPhase;

namespace {

constexpr int kTimerInterval = 100;

// Qt's raster engine hands a blit of about a hundred rows or more to its
// thread pool. For the 1- and 2-pixel columns along the outline, waking the
// pool costs far more than the copy, so thin columns go in short pieces.
void drawImagePart(QPainter& painter, QPoint target, const QImage& image, const QRect& source)
{
    constexpr int kThinWidth = 16;
    constexpr int kPieceRows = 64;
    if (source.width() >= kThinWidth) {
        painter.drawImage(target, image, source);
        return;
    }
    for (int y = 0; y < source.height(); y += kPieceRows) {
        const int rows = std::min(kPieceRows, source.height() - y);
        painter.drawImage(target + QPoint(0, y), image, QRect(source.x(), source.y() + y, source.width(), rows));
    }
}

void waitWithoutInput(std::chrono::milliseconds delay)
{
    if (delay.count() <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(delay, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// A window over one monitor besides the form's own: it shows that monitor's
// part of the snapshot and hands its mouse events to the form.
class CapturePane final : public QWidget {
public:
    explicit CapturePane(TCaptureRectForm* form)
        : QWidget(form, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , m_form(form)
    {
        setObjectName(QStringLiteral("CaptureRectPane"));
        setWindowTitle(form->windowTitle());
        setCursor(Qt::CrossCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_form->paintPane(this, event->region()); }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_form->FormMouseDown(event->button(), m_form->snapshotPoint(this, event->scenePosition()));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_form->FormMouseMove(event->buttons(), m_form->snapshotPoint(this, event->scenePosition()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override { m_form->FormMouseUp(event->button()); }
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }

private:
    TCaptureRectForm* m_form;
};

namespace {

// Places a window over a monitor, on the Qt screen there (which sets its ratio).
void placeOver(QWidget& window, const Monitor& monitor)
{
    if (QScreen* screen = QGuiApplication::screenAt(monitor.logical.center()))
        window.setScreen(screen);
    window.setGeometry(monitor.logical);
}

} // namespace

TCaptureRectForm::TCaptureRectForm(const Services& services, QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CaptureRectForm"));
    setWindowTitle(QStringLiteral("CaptureRectForm"));
    setCursor(Qt::CrossCursor);
    // The snapshot covers every pixel: no background fill, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &TCaptureRectForm::Timer1Timer);
    FormCreate(services);
}

void TCaptureRectForm::FormCreate(const Services& services)
{
    // One snapshot of the whole desktop, in device pixels; the form covers
    // the primary monitor and a pane each other monitor.
    const Monitors monitors = services.screen ? services.screen->monitors() : Monitors();
    const QRect desktop = desktopBounds(monitors);
    if (services.screen && !desktop.isEmpty()) {
        ScreenShot shot = services.screen->grabScreen();
        Snapshot = std::move(shot.picture);
        SnapshotError = std::move(shot.error);
    }
    if (Snapshot.isNull() && !desktop.isEmpty()) {
        Snapshot = QImage(desktop.size(), QImage::Format_RGB32);
        Snapshot.fill(Qt::black);
    }
    const Monitor* primary = primaryMonitor(monitors);
    m_panes.push_back({this, primary ? primary->device.translated(-desktop.topLeft()) : QRect()});
    if (primary)
        placeOver(*this, *primary);
    for (const Monitor& monitor : monitors) {
        if (&monitor == primary)
            continue;
        auto* pane = new CapturePane(this);
        placeOver(*pane, monitor);
        m_panes.push_back({pane, monitor.device.translated(-desktop.topLeft())});
    }
    DragStartX = DragStartY = DragEndX = DragEndY = 0;
    AntsPhase = kAntsStartPhase;
    Timer1->setInterval(kTimerInterval);
    Timer1->start();
}

QPoint TCaptureRectForm::onScreen(QPoint pos) const
{
    // A drag held beyond the desktop's edge stops at the edge (the end column
    // and row lie outside the capture).
    return {std::clamp(pos.x(), 0, Snapshot.width()), std::clamp(pos.y(), 0, Snapshot.height())};
}

const TCaptureRectForm::Pane* TCaptureRectForm::paneOf(const QWidget* window) const
{
    for (const Pane& pane : m_panes)
        if (pane.window == window)
            return &pane;
    return nullptr;
}

QPoint TCaptureRectForm::snapshotPoint(const QWidget* window, QPointF local) const
{
    // `local` is the event's position in its window before Qt rounds it for
    // the widget (the scene position): the device offset divided by the
    // window's ratio. Multiplying back gives the device pixel exactly, also
    // while a drag runs onto another monitor.
    const Pane* pane = paneOf(window);
    const qreal ratio = window->devicePixelRatioF();
    const QPoint device(qRound(local.x() * ratio), qRound(local.y() * ratio));
    return (pane ? pane->device.topLeft() : QPoint()) + device;
}

void TCaptureRectForm::updateSnapshot(const QRegion& region)
{
    for (const Pane& pane : m_panes) {
        const qreal ratio = pane.window->devicePixelRatioF();
        const QSize extent = pane.device.size().expandedTo(
            QSize(qCeil(pane.window->width() * ratio), qCeil(pane.window->height() * ratio)));
        const QRegion part = (region & QRect(pane.device.topLeft(), extent)).translated(-pane.device.topLeft());
        if (part.isEmpty())
            continue;
        if (ratio == 1) {
            pane.window->update(part);
            continue;
        }
        QRegion logical;
        for (const QRect& rect : part)
            logical += logicalCover(rect, ratio);
        pane.window->update(logical);
    }
}

void TCaptureRectForm::EraseBand()
{
    updateSnapshot(antsEraseFrame(dragStart(), dragEnd()));
}

void TCaptureRectForm::DrawBand()
{
    updateSnapshot(antsBandRegion(dragStart(), dragEnd()));
}

void TCaptureRectForm::FormMouseDown(Qt::MouseButton, QPoint pos)
{
    EraseBand();
    const QPoint point = onScreen(pos);
    DragStartX = DragEndX = point.x();
    DragStartY = DragEndY = point.y();
}

void TCaptureRectForm::FormMouseMove(Qt::MouseButtons buttons, QPoint pos)
{
    if (!(buttons & Qt::LeftButton))
        return;
    EraseBand();
    const QPoint point = onScreen(pos);
    DragEndX = point.x();
    DragEndY = point.y();
    DrawBand();
}

void TCaptureRectForm::FormMouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    if (DragStartX < DragEndX && DragStartY < DragEndY) {
        // What the screen shows there is the snapshot, without the outline.
        CaptureBitmap = Snapshot.copy(QRect(QPoint(DragStartX, DragStartY),
                                            QPoint(DragEndX - 1, DragEndY - 1)));
        EraseBand();
    }
    emit released();
    accept();
}

void TCaptureRectForm::Timer1Timer()
{
    AntsPhase = nextAntsPhase(AntsPhase);
    DrawBand();
}

void TCaptureRectForm::paintEvent(QPaintEvent* event)
{
    paintPane(this, event->region());
}

void TCaptureRectForm::paintPane(QWidget* window, const QRegion& logical)
{
    const Pane* pane = paneOf(window);
    if (!pane)
        return;
    // Painted in device pixels, one snapshot pixel on one screen pixel.
    QPainter painter(window);
    const qreal ratio = window->devicePixelRatioF();
    QRegion region;
    if (ratio == 1) {
        region = logical.translated(pane->device.topLeft());
    } else {
        for (const QRect& rect : logical)
            region += deviceCover(rect, ratio).translated(pane->device.topLeft());
        painter.scale(1 / ratio, 1 / ratio);
    }
    painter.translate(-pane->device.topLeft());
    paintSnapshot(painter, region);
}

void TCaptureRectForm::paintSnapshot(QPainter& painter, const QRegion& region) const
{
    // The outline covers its own pixels: the snapshot goes only around it.
    const QRegion background = region - antsBandRegion(dragStart(), dragEnd());
    const QRect pictureRect = Snapshot.rect();
    for (const QRect& rect : paintRects(background)) {
        const QRect inside = rect & pictureRect;
        if (inside != rect)
            painter.fillRect(rect, Qt::black);
        if (!inside.isEmpty())
            drawImagePart(painter, inside.topLeft(), Snapshot, inside);
    }
    for (const std::vector<AntsPixel>& edge : antsOutline(dragStart(), dragEnd(), AntsPhase)) {
        if (edge.empty())
            continue;
        const QPoint a = edge.front().pos;
        const QPoint b = edge.back().pos;
        const QRect span(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                         QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        if (!region.intersects(span))
            continue;
        QImage strip(span.size(), QImage::Format_RGB32);
        auto* pixels = reinterpret_cast<QRgb*>(strip.bits());
        const qsizetype stride = strip.bytesPerLine() / qsizetype(sizeof(QRgb));
        for (const AntsPixel& pixel : edge) {
            const QPoint p = pixel.pos - span.topLeft();
            pixels[p.y() * stride + p.x()] = pixel.color;
        }
        drawImagePart(painter, span.topLeft(), strip, strip.rect());
    }
}

void TCaptureRectForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (const Pane& pane : m_panes) {
        if (pane.window == this)
            continue;
        pane.window->setWindowState(windowState());
        pane.window->show();
    }
}

void TCaptureRectForm::hideEvent(QHideEvent* event)
{
    for (const Pane& pane : m_panes)
        if (pane.window != this)
            pane.window->hide();
    QDialog::hideEvent(event);
}

void TCaptureRectForm::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event->button(), snapshotPoint(this, event->scenePosition()));
}

void TCaptureRectForm::mouseMoveEvent(QMouseEvent* event)
{
    FormMouseMove(event->buttons(), snapshotPoint(this, event->scenePosition()));
}

void TCaptureRectForm::mouseReleaseEvent(QMouseEvent* event)
{
    FormMouseUp(event->button());
}

void TCaptureRectForm::keyPressEvent(QKeyEvent* event)
{
    // The window takes no keys, Escape included: only a release ends it.
    event->accept();
}

bool runScreenCapture(const Services& services, QWidget* owner, std::chrono::milliseconds delay)
{
    waitWithoutInput(delay);
    TCaptureRectForm form(services, owner);
    if (!form.SnapshotError.isEmpty()) {
        // No picture of the screen (a Wayland portal refused): nothing to select.
        services.dialogs->message(form.SnapshotError);
        return false;
    }
    form.setWindowState(Qt::WindowFullScreen);
    if (services.clipboardNeedsFocus)
        QObject::connect(&form, &TCaptureRectForm::released, &form,
                         [&form] { QGuiApplication::clipboard()->setImage(form.CaptureBitmap); });
    if (form.exec() != QDialog::Accepted)
        return false;
    if (services.clipboardNeedsFocus)
        return true;
    waitWithoutInput(delay);
    QGuiApplication::clipboard()->setImage(form.CaptureBitmap);
    return true;
}

#include "tools/CaptureRect.h"

#include "platform/dialogs.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "tools/marching_ants.h"
#include "tools/paint_rects.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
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
    const QSize screenSize = services.screen ? services.screen->size() : QSize();
    if (services.screen && !screenSize.isEmpty()) {
        ScreenShot shot = services.screen->grabScreen();
        Snapshot = std::move(shot.picture);
        SnapshotError = std::move(shot.error);
    }
    if (Snapshot.isNull() && !screenSize.isEmpty()) {
        Snapshot = QImage(screenSize, QImage::Format_RGB32);
        Snapshot.fill(Qt::black);
    }
    setGeometry(QRect(QPoint(0, 0), screenSize));
    DragStartX = DragStartY = DragEndX = DragEndY = 0;
    AntsPhase = kAntsStartPhase;
    Timer1->setInterval(kTimerInterval);
    Timer1->start();
}

QPoint TCaptureRectForm::onScreen(QPoint pos) const
{
    // Only the primary screen can be selected: a drag held beyond its edge
    // stops at the edge (the end column and row lie outside the capture).
    return {std::clamp(pos.x(), 0, Snapshot.width()), std::clamp(pos.y(), 0, Snapshot.height())};
}

void TCaptureRectForm::EraseBand()
{
    update(antsEraseFrame(dragStart(), dragEnd()));
}

void TCaptureRectForm::DrawBand()
{
    update(antsBandRegion(dragStart(), dragEnd()));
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
    accept();
}

void TCaptureRectForm::Timer1Timer()
{
    AntsPhase = nextAntsPhase(AntsPhase);
    DrawBand();
}

void TCaptureRectForm::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion& region = event->region();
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

void TCaptureRectForm::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event->button(), event->position().toPoint());
}

void TCaptureRectForm::mouseMoveEvent(QMouseEvent* event)
{
    FormMouseMove(event->buttons(), event->position().toPoint());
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
    if (form.exec() != QDialog::Accepted)
        return false;
    waitWithoutInput(delay);
    QGuiApplication::clipboard()->setImage(form.CaptureBitmap);
    return true;
}

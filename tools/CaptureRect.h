#pragma once

#include <QDialog>
#include <QImage>
#include <chrono>
#include <vector>

class QTimer;
struct Services;

// The pattern state the next drawing of the outline starts from; one for the
// program, since only one capture window exists at a time.
extern quint8 AntsPhase;

// The capture window: borderless topmost windows over every monitor showing
// a frozen snapshot of the whole desktop, pixel for pixel in device pixels.
// The form itself covers the primary monitor and owns one pane per other
// monitor. A left drag selects a rectangle, across monitors if need be,
// outlined by marching ants; the left button's release ends the window, with
// the selected part of the snapshot in CaptureBitmap when the drag went right
// and down, an empty picture otherwise.
class TCaptureRectForm : public QDialog {
    Q_OBJECT

public:
    explicit TCaptureRectForm(const Services& services, QWidget* owner = nullptr);

    void FormMouseDown(Qt::MouseButton button, QPoint pos);
    void FormMouseMove(Qt::MouseButtons buttons, QPoint pos);
    void FormMouseUp(Qt::MouseButton button);
    void Timer1Timer();

signals:
    // The left button's release, just before the window ends.
    void released();

public:

    QTimer* Timer1 = nullptr;
    // The desktop's bounding rectangle in device pixels; black off the monitors.
    QImage Snapshot;
    // Why the desktop gave no snapshot; empty when it gave one.
    QString SnapshotError;
    QImage CaptureBitmap;
    // Snapshot coordinates: device pixels from the desktop's top-left, equal
    // to screen coordinates on one monitor at (0, 0).
    int DragStartX = 0;
    int DragStartY = 0;
    int DragEndX = 0;
    int DragEndY = 0;

    // The windows over the monitors (the form first), each with the device
    // rectangle of the snapshot it shows.
    struct Pane {
        QWidget* window;
        QRect device;
    };
    const std::vector<Pane>& panes() const { return m_panes; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CapturePane;

    void FormCreate(const Services& services);
    void EraseBand();
    void DrawBand();
    QPoint onScreen(QPoint pos) const;
    // A point of a pane's mouse event (logical, relative to the pane) in snapshot coordinates.
    QPoint snapshotPoint(const QWidget* pane, QPointF local) const;
    // Repaints `region` (snapshot coordinates) wherever a pane shows it.
    void updateSnapshot(const QRegion& region);
    void paintPane(QWidget* pane, const QRegion& logical);
    void paintSnapshot(QPainter& painter, const QRegion& region) const;
    const Pane* paneOf(const QWidget* window) const;

    std::vector<Pane> m_panes;
    QPoint dragStart() const { return {DragStartX, DragStartY}; }
    QPoint dragEnd() const { return {DragEndX, DragEndY}; }
};

constexpr std::chrono::milliseconds kCaptureDelay{500};

// The whole capture flow of the tray menu's "Capture d'écran": waits `delay`
// (so the menu is gone from the screen), shows the capture window over every
// monitor, modally, and when it ended by a release waits `delay` again and puts
// its picture on the clipboard, replacing what was there (where the clipboard
// needs a focused window, at the release instead, while the capture window
// still has the focus, and without the second wait). Returns whether the
// clipboard was written. Input is held back during the waits; painting goes on.
// When the desktop gives no picture of the screen, a message box says why
// and the clipboard is left alone.
bool runScreenCapture(const Services& services, QWidget* owner,
                      std::chrono::milliseconds delay = kCaptureDelay);

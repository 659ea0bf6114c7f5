#pragma once

#include <QDialog>
#include <QImage>
#include <chrono>

class QTimer;
struct Services;

// The pattern state the next drawing of the outline starts from; one for the
// program, since only one capture window exists at a time.
extern quint8 AntsPhase;

// The capture window: a borderless topmost window over the primary screen
// showing a frozen snapshot of it. A left drag selects a rectangle, outlined
// by marching ants; the left button's release ends the window, with the
// selected part of the snapshot in CaptureBitmap when the drag went right and
// down, an empty picture otherwise.
class TCaptureRectForm : public QDialog {
    Q_OBJECT

public:
    explicit TCaptureRectForm(const Services& services, QWidget* owner = nullptr);

    void FormMouseDown(Qt::MouseButton button, QPoint pos);
    void FormMouseMove(Qt::MouseButtons buttons, QPoint pos);
    void FormMouseUp(Qt::MouseButton button);
    void Timer1Timer();

    QTimer* Timer1 = nullptr;
    QImage Snapshot;
    // Why the desktop gave no snapshot; empty when it gave one.
    QString SnapshotError;
    QImage CaptureBitmap;
    // Client coordinates, equal to screen coordinates: the window covers the
    // primary screen from (0, 0).
    int DragStartX = 0;
    int DragStartY = 0;
    int DragEndX = 0;
    int DragEndY = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate(const Services& services);
    void EraseBand();
    void DrawBand();
    QPoint onScreen(QPoint pos) const;
    QPoint dragStart() const { return {DragStartX, DragStartY}; }
    QPoint dragEnd() const { return {DragEndX, DragEndY}; }
};

constexpr std::chrono::milliseconds kCaptureDelay{500};

// The whole capture flow of the tray menu's "Capture d'écran": waits `delay`
// (so the menu is gone from the screen), shows the capture window full screen
// and modally, and when it ended by a release waits `delay` again and puts
// its picture on the clipboard, replacing what was there. Returns whether the
// clipboard was written. Input is held back during the waits; painting goes on.
// When the desktop gives no picture of the screen, a message box says why
// and the clipboard is left alone.
bool runScreenCapture(const Services& services, QWidget* owner,
                      std::chrono::milliseconds delay = kCaptureDelay);

#pragma once

#include "platform/kit/tcolor.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;
class QWindow;
class Screen;
class WindowPainter;

// An image view that paints its picture turned counter-clockwise by Angle
// about the picture's centre, on a square of its own colour (see rotation.h).
// With Center the square is centred in the view, else at its top-left; the
// picture is never scaled: its pixels are the screen's device pixels, one for
// one, whatever the scale factor.
class TRotatingImage : public QWidget {
    Q_OBJECT

public:
    explicit TRotatingImage(QWidget* parent = nullptr);
    ~TRotatingImage() override;

    const QImage& Picture() const;
    bool hasPicture() const { return !m_picture.isNull(); }
    void setPicture(const QImage& picture);
    void clearPicture();
    // Draws on the picture; an empty picture first becomes a blank bitmap of
    // the view's size in device pixels.
    void drawOnCanvas(const std::function<void(QPainter&)>& draw);
    // Replaces the picture with an RGB32 one of the view's size in device
    // pixels that `fill` sets whole; its buffer is reused from call to call
    // where no one else holds it. The view is painted at once.
    void refillCanvas(const std::function<void(QImage&)>& fill);
    // refillCanvas() paints the view straight into its window where the
    // screen offers a way and nothing lies over the view: the same pixels,
    // without the toolkit's buffer (and its wait for the display server).
    void paintStraightOn(const Screen* screen);
    // The picture becomes `square` of the screen (device pixels) `zoom` times
    // as big, each pixel a block, as refillCanvas() with enlargeBlocksInto()
    // would make it, where the window system can make and show it itself:
    // at angle 0, painting straight, a zoom that divides the view. Its pixels
    // are read back only when asked for. False where it cannot: the caller
    // refills the canvas then.
    bool showEnlargedScreen(const QRect& square, int zoom);
    // The view's size in device pixels.
    QSize canvasSize() const;

    double Angle() const { return m_angle; }
    void setAngle(double degrees);
    bool Center() const { return m_center; }
    void setCenter(bool center);
    TColor Color() const { return m_color; }
    void setColor(TColor color);

    // What the view shows: the turned picture on its square, or nothing.
    const QImage& rotatedImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The helpers below take the device pixel ratio, read once by their caller.
    QSize canvasAt(qreal ratio) const;
    void rebuild();
    QPoint squareOrigin(int side, qreal ratio) const;
    QPoint pictureOrigin(qreal ratio) const;
    bool pictureAsItIs(qreal ratio) const;
    bool coversView(qreal ratio) const;
    void updateOpacity(qreal ratio);
    bool paintStraight(qreal ratio);
    bool straightPossible() const;
    QPoint viewInWindow(qreal ratio) const;
    WindowPainter* painterFor(QWidget* top);
    void paintedPastBuffer(QWindow* handle);
    void paintAbove(qreal ratio);
    bool uncovered() const;
    void takePictureBack() const;

    // Where the window system made the last picture, the pixels are its own
    // until asked for (m_pictureOnServer).
    mutable QImage m_picture;
    mutable bool m_pictureOnServer = false;
    // Turned on demand: at angle 0 a picture that fills the view is shown as it is.
    mutable QImage m_rotated;
    mutable bool m_rotatedStale = false;
    double m_angle = 0;
    bool m_center = false;
    TColor m_color = clBtnFace;
    const Screen* m_straightScreen = nullptr;
    std::unique_ptr<WindowPainter> m_painter;
    QPointer<QObject> m_watchedWindow;
    // The toolkit's buffer holds an older view than the window shows.
    bool m_bufferBehind = false;
};

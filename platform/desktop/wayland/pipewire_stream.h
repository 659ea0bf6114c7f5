#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A video stream of the desktop consumed from PipeWire, in memory buffers,
// on PipeWire's own thread. Only the newest frame is kept, as the stream
// gave it: nothing is copied until a part of it is asked for, so a frame
// nobody looks at costs next to nothing. The frame rate asked for is capped.
class PipeWireStream final : public QObject {
    Q_OBJECT
public:
    PipeWireStream();
    ~PipeWireStream() override;

    // Connects to the stream `node` of the PipeWire remote `fd` (taken, closed
    // with the stream), at most `framesPerSecond` frames a second. False with
    // the reason in error() when PipeWire could not be reached.
    bool open(int fd, unsigned node, int framesPerSecond);
    QString error() const { return m_error; }

    // The newest frame's size; empty before the first frame.
    QSize frameSize() const;
    // `part` of the newest frame (frame pixels) as a picture; null before
    // the first frame or when `part` is not inside it.
    QImage picture(const QRect& part) const;
    // The cursor's place in the frame, as the stream last told it, and how
    // many changes the stream has told so far: of that place, or a first
    // picture.
    struct Cursor {
        std::optional<QPoint> place;
        quint64 changes = 0;
    };
    Cursor cursor() const;
    // `moved` runs once, in this object's thread, at the first change after
    // `changes`. False, and `moved` is dropped, where one came since.
    bool watchCursor(quint64 changes, std::function<void()> moved);

signals:
    // The stream ended or failed after it opened (in the object's thread).
    void lost();

private:
    struct Loop;
    void reportLoss();
    void reportMove();

    std::unique_ptr<Loop> m_loop;
    QString m_error;
    std::function<void()> m_moved; // the watch on the cursor, if any
};

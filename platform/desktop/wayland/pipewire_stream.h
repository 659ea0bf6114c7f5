#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// A video stream of the desktop consumed from PipeWire, in memory buffers,
// on PipeWire's own thread: only the newest frame is kept, converted to a
// picture, with the cursor's place the stream tells beside it. The frame
// rate asked for is capped, and nothing is queued.
class PipeWireStream final : public QObject {
    Q_OBJECT
public:
    // The newest picture and cursor (frame pixels); either may be missing
    // before the first frame, or when the cursor is off the stream.
    struct Frame {
        QImage picture;
        std::optional<QPoint> cursor;
    };

    PipeWireStream();
    ~PipeWireStream() override;

    // Connects to the stream `node` of the PipeWire remote `fd` (taken, closed
    // with the stream), at most `framesPerSecond` frames a second. False with
    // the reason in error() when PipeWire could not be reached.
    bool open(int fd, unsigned node, int framesPerSecond);
    QString error() const { return m_error; }
    Frame newest() const;

signals:
    // The stream ended or failed after it opened (in the object's thread).
    void lost(const QString& reason);

private:
    struct Loop;
    friend struct Loop;
    void takeFrame(QImage picture, std::optional<QPoint> cursor);
    void reportLoss(const QString& reason);

    std::unique_ptr<Loop> m_loop;
    QString m_error;
    mutable std::mutex m_mutex;
    Frame m_frame;
};

#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

// A 16 x 16 animation of a magnifying glass searching over a page, frames
// 1 to StopFrame (8) played over and over while Active.
class FindFileAnimation : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFrameCount = 8;
    static constexpr int kFrameInterval = 100; // ms

    explicit FindFileAnimation(QWidget* parent = nullptr);

    bool Active() const { return m_timer.isActive(); }
    void setActive(bool active);
    // 1-based, as shown.
    int currentFrame() const { return m_frame + 1; }

    static QImage frameImage(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();

    QTimer m_timer;
    int m_frame = 0;
};

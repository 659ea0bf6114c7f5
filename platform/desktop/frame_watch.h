#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

// Calls back each time a shown top-level widget's window is exposed, the
// moment its frame is sure to be known. A frame may come with no move or
// resize of the client: a window manager that honours static gravity (icewm
// 3.7) frames the client where it stands, and Qt's own title bar (Wayland)
// is drawn around it. The callback decides whether the frame changed.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& window, std::function<void()> exposed);

    // From the widget's showEvent: its native window exists then, and may be
    // another one each time it is shown.
    void watch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    std::function<void()> m_exposed;
    QPointer<QWindow> m_handle;
};

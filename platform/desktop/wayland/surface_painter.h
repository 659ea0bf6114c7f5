#pragma once

#include "platform/desktop/window_painter.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <memory>

struct wl_buffer;
struct wl_subsurface;
struct wl_surface;

// Whether a surface at `place` (device pixels) can show at `scale` device
// pixels a logical one: every edge on a whole logical pixel, and a scale
// other than 1 only where the compositor knows buffer scales (its version 3).
bool wholePixels(const QRect& place, int scale, int compositorVersion);

// Paints into a surface of its own laid over a part of a Wayland window (a
// subsurface), from two shared-memory buffers that are reused: a picture
// costs one copy and one commit, without the toolkit's repaint, the copy of
// its previous buffer and its frame callbacks. Its pixels lie above the
// toolkit's until withdrawn. The surface lets the pointer through to the
// window, and its objects have an event queue of their own, emptied at each
// paint, so that the toolkit's threads never run its code.
class SurfacePainter final : public WindowPainter {
public:
    // Null where the window is not a Wayland one or the compositor lacks
    // subsurfaces or shared memory.
    static std::unique_ptr<SurfacePainter> create(QWidget* window);
    ~SurfacePainter() override;
    SurfacePainter(const SurfacePainter&) = delete;
    SurfacePainter& operator=(const SurfacePainter&) = delete;

    unsigned long window() const override { return m_windowId; }
    bool paint(const QImage& picture, const QRect& part, QPoint at) override;
    bool above() const override { return true; }
    void withdraw() override;

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        uchar* pixels = nullptr;
        bool busy = false; // the compositor still reads it
    };

    struct Globals;
    SurfacePainter(QWidget* window, const Globals& globals);
    bool placeOver(wl_surface* parent, const QRect& place, int scale);
    void dropSurface();
    bool makeBuffers(QSize size);
    void dropBuffers();
    Buffer* freeBuffer();
    static void released(void* data, wl_buffer* buffer);

    QPointer<QWidget> m_window;
    unsigned long m_windowId = 0;
    const Globals& m_globals;

    // The surface, over `m_parent` at `m_place` (the window's device pixels)
    // at `m_scale` device pixels a logical one.
    wl_surface* m_parent = nullptr;
    wl_surface* m_surface = nullptr;
    wl_subsurface* m_subsurface = nullptr;
    QRect m_place;
    int m_scale = 0;
    bool m_shown = false;

    std::array<Buffer, 2> m_buffers{};
    QSize m_bufferSize;
    uchar* m_memory = nullptr;
    size_t m_memorySize = 0;
};

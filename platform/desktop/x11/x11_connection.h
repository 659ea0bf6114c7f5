#pragma once

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The screen tools' own connection to Qt's X server. Their requests wait for
// their replies at every loupe step; on Qt's connection each reply goes
// through Qt's event thread first, a few thread switches more per request.
// Opened on first use, again if Qt's display changes; Qt's connection where
// no other can be opened; null without X.
xcb_connection_t* screenToolsConnection();
// One more connection to that server, for a thread of its own; the caller
// disconnects it. Null where none can be opened.
xcb_connection_t* newScreenToolsConnection();
// Whether that connection is the tools' own: events asked for on Qt's would
// go to Qt.
bool screenToolsConnectionIsOwn();

// The connection's first screen (its only one where Mirvane runs), or null
// where it has none.
const xcb_screen_t* rootScreen(xcb_connection_t* c);

// True when the root's pixels come as 32-bit little-endian 0x..RRGGBB words,
// rows without padding: the layout of QImage::Format_RGB32. Worked out once
// per connection: the loupe asks at every step.
bool rootIsRgb32(xcb_connection_t* c);

// `part` of root pixels laid out as rootIsRgb32() says, `stride` bytes a
// row, as an RGB32 picture.
QImage rootPixelsToImage(const uint8_t* data, qsizetype stride, const QRect& part);

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// An xcb reply, freed as xcb wants.
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

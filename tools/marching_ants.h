#pragma once

#include <QPoint>
#include <QRegion>
#include <QRgb>
#include <array>
#include <vector>

// The capture outline ("marching ants"): dashes of 5 white and 3 red pixels
// walked along the four edges of the selection. The pattern is an 8-bit state
// that moves one bit to the left per pixel; the phase it starts from moves two
// bits to the right per timer tick, so the dashes run forward 2 pixels a tick.

constexpr quint8 kAntsStartPhase = 128;
constexpr QRgb kAntsWhite = qRgb(255, 255, 255);
constexpr QRgb kAntsRed = qRgb(255, 0, 0);

// The phase after one tick: 128, 32, 8, 2, 128, ...
quint8 nextAntsPhase(quint8 phase);
// The pattern state of the next pixel: one bit to the left, 0 becomes 1.
quint8 nextAntsPattern(quint8 pattern);
// White while none of the bits 32, 64, 128 is set, red otherwise.
QRgb antsColor(quint8 pattern);

// A rectangle the Windows way: right and bottom lie just outside it.
struct BandRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const BandRect&, const BandRect&) = default;
};

// The rectangle between two corners given in any order.
BandRect NormalizeRect(int x1, int y1, int x2, int y2);

// The points a GDI line walker visits from `from` to `to`: the start point
// included, the end point left out, so a zero-length line has none.
std::vector<QPoint> lineDdaPoints(QPoint from, QPoint to);

struct AntsPixel {
    QPoint pos;
    QRgb color;
    friend bool operator==(const AntsPixel&, const AntsPixel&) = default;
};

// The outline between the anchor `start` and the moving corner `end`, edge by
// edge in drawing order: start→(end.x, start.y)→end→(start.x, end.y)→start.
// The pattern runs on from one edge to the next; each corner is drawn once,
// as the first point of the edge leaving it.
using AntsEdges = std::array<std::vector<AntsPixel>, 4>;
AntsEdges antsOutline(QPoint start, QPoint end, quint8 phase);

// Every pixel the outline covers (empty while start == end).
QRegion antsBandRegion(QPoint start, QPoint end);

// What repainting removes an outline: the rectangle grown by one pixel minus
// the rectangle shrunk by one, a 2-pixel frame (the outline's own lines and
// the lines beside them); the whole grown rectangle when the corners differ
// by 2 or less along an axis.
QRegion antsEraseFrame(QPoint start, QPoint end);

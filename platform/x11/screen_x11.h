#pragma once

#include <QImage>
#include <QRect>

#include <optional>

// A rectangle of the X root window read in one request, for the common case:
// a single screen of 24-bit true colour and a rectangle inside it. Nothing
// (so the caller takes the general way) in every other case, or without X.
std::optional<QImage> grabRootX11(const QRect& area);

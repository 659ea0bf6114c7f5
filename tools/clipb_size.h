#pragma once

#include <QSize>

// The viewer's client area as designed, its picture control's designer size,
// and the status bar under the picture.
constexpr QSize kClpDesignerClientSize{132, 124};
constexpr QSize kClpDesignerImageSize{129, 102};
constexpr int kClpStatusBarHeight = 22;

// The viewer's outer size must reach the picture's size plus (10, 54), frame
// and caption included; it never shrinks below the designer client size.
// `frame` is what the window's frame and caption add to the client size. The
// client also always holds the whole picture above the status bar, whatever
// a window manager's frame takes.
QSize clpClientSize(QSize picture, QSize frame);

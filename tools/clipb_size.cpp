/*
 * Derives the viewer's fixed client size from the picture size and the window frame.
 */
#include "tools/clipb_size.h"

QSize clpClientSize(QSize picture, QSize frame)
{
    const QSize outerMinimum = picture + QSize(10, 54);
    const QSize wholePicture = picture + QSize(0, kClpStatusBarHeight);
    return kClpDesignerClientSize.expandedTo(outerMinimum - frame).expandedTo(wholePicture);
}

#pragma once

#include <QColor>
#include <QImage>

// Side of the square a w x h picture turns in: round(sqrt((w + 2)^2 + (h + 2)^2)).
int rotationSquareSide(int width, int height);

// An angle in degrees brought into [0, 360).
double normalizedAngle(double degrees);

// `picture` turned counter-clockwise (as seen on the screen) by `degrees`
// about its centre, each pixel taking the nearest source pixel, centred on a
// square of rotationSquareSide() filled first with `fill`. No scaling.
QImage rotatePicture(const QImage& picture, double degrees, const QColor& fill);

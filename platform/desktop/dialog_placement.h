#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

// Where a dialog of outer size `dialog` goes to sit centred over its owner's
// outer rectangle `owner`, kept inside `available` (the work area; a dialog
// larger than it starts at its top-left corner). With no owner shown, the
// dialog is centred in `available`.
QPoint centredOver(const QRect& owner, QSize dialog, const QRect& available);

// Places `dialog` (not yet shown) centred over `owner`'s window, by an
// explicit position the window manager keeps. Qt's own centring leaves the
// placement to the window manager whenever it lands where the dialog already
// is, which a large dialog over a small window does.
void placeOver(QDialog& dialog, QWidget* owner);

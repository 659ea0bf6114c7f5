/*
 * Places a dialog before it is shown. placeOver takes the owner window's screen and outer
 * rectangle and adds the owner's frame margins to the dialog's size. centredOver then centres that
 * outer size over the owner, kept inside the screen's work area.
 */
#include "platform/desktop/dialog_placement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QPoint centredOver(const QRect& owner, QSize dialog, const QRect& available)
{
    const QRect over = owner.isValid() ? owner : available;
    const QPoint centre(over.x() + over.width() / 2, over.y() + over.height() / 2);
    QPoint topLeft(centre.x() - dialog.width() / 2, centre.y() - dialog.height() / 2);
    // Take an available x of 0, a width of 1000 and a 1200-wide dialog: min gives -200 and max
    // gives 0, so the left edge wins over centring.
    topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.x() + available.width() - dialog.width())));
    topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.y() + available.height() - dialog.height())));
    return topLeft;
}

void placeOver(QDialog& dialog, QWidget* owner)
{
    QWidget* window = owner ? owner->window() : nullptr;
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    // The dialog's frame is not known before it is shown: the owner's, from
    // the same window manager, stands in for it.
    QSize frame(0, 0);
    QRect ownerRect;
    if (window && window->isVisible()) {
        ownerRect = window->frameGeometry();
        frame = ownerRect.size() - window->size();
    }
    dialog.move(centredOver(ownerRect, dialog.size() + frame, screen->availableGeometry()));
}

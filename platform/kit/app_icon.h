#pragma once

#include <QIcon>

// The program's own icon (32×32, 16 colours): the tray icon, the main
// window's icon and the about box's picture.
QIcon mirvaneIcon();

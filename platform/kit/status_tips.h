#pragma once

class QWidget;

// Qt stops a status tip at the window it arose in: a menu, a dialog. Mirvane
// shows every long hint in its main window's status bar, so the tips of
// `from` go on to `to` (the main window), and an empty one follows when
// `from` closes.
void forwardStatusTips(QWidget* from, QWidget* to);

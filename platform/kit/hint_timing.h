#pragma once

// The application's tooltip timing: how long the mouse rests before a tooltip
// shows, and how long it stays.
void setHintTiming(int pauseMs, int hidePauseMs);

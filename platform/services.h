#pragma once

#include <QString>

class Dialogs;
class Screen;
class Shell;

// The desktop services a window receives at construction: real ones in the
// program, fakes in tests. Not owned.
struct Services {
    Shell* shell = nullptr;
    Dialogs* dialogs = nullptr;
    Screen* screen = nullptr;
};

#pragma once

#include <QIcon>

// 16 x 16 button glyphs of the loupe: a page with a red arrow pointing into a
// clipboard (copy) or into a floppy disk (save). Each is drawn once: every
// call gives the same icon.
QIcon copyGlyph();
QIcon saveGlyph();

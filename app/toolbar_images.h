#pragma once

#include <QIcon>

// The tool bar's five 16×16 images, drawn in code: add, arrange, move,
// delete, save.
enum class ToolImage { Add, Arrange, Move, Delete, Save };
QIcon toolImage(ToolImage image);

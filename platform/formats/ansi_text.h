#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The "ANSI" strings of Windows shortcut files. We write Windows-1252 (the
// code page of Western Windows, which a French user's Windows uses). Reading
// cannot know the writer's code page: bytes that form valid UTF-8 are read as
// UTF-8 (Windows with code page 65001 writes that), anything else as
// Windows-1252.
QString decodeAnsi(QByteArrayView bytes);

// Windows-1252 bytes of `text`, '?' for each character the code page lacks.
QByteArray encodeAnsi(const QString& text);

// True when `text` survives encodeAnsi/decodeAnsi unchanged.
bool isAnsiExact(const QString& text);

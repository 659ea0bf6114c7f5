#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// JPEG files as the picture classes write them: baseline, three colour
// components, quality 90, from a 24-bit copy of the picture.
constexpr int kJpegQuality = 90;

// The encoded file; none for an empty picture or when the encoder fails.
std::optional<QByteArray> encodeJpeg(const QImage& picture, int quality = kJpegQuality);

// Encodes and writes `path` whole, replacing an existing file only once the
// new one is complete. False when the picture cannot be encoded or written.
bool writeJpegFile(const QString& path, const QImage& picture, int quality = kJpegQuality);

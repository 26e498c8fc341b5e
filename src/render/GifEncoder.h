// Writes pictures as GIF files, which Qt can read but not write: 256 colours chosen by giflib's
// quantiser.
#pragma once

#include <QString>

class QImage;
class QIODevice;

// Encodes picture (any format; converted to 24-bit RGB) into device. Returns the empty string
// on success, otherwise giflib's description of the failure.
QString writeGif(QIODevice& device, const QImage& picture);

/*
 * Writes a picture as a single-image GIF: its pixels are split into colour planes, reduced by
 * giflib to palette indices, then put line by line through a callback into the device. An empty
 * string means success; after a failure the device may already hold part of the file.
 */
#include "render/GifEncoder.h"

#include <QIODevice>
#include <QImage>

#include <gif_lib.h>

#include <vector>

namespace {
// A failed device write gives -1, which giflib sees as a count different from length.
int writeToDevice(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    return static_cast<int>(device->write(reinterpret_cast<const char*>(bytes), length));
}

QString gifFailure(int error)
{
    const char* text = GifErrorString(error);
    return QString::fromUtf8(text ? text : "GIF encoding failed");
}
} // namespace

QString writeGif(QIODevice& device, const QImage& picture)
{
    // Three bytes a pixel without alpha; scan lines may be padded, so each row is fetched by its
    // own pointer.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
    for (int y = 0; y < height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            red[i] = line[3 * x];
            green[i] = line[3 * x + 1];
            blue[i] = line[3 * x + 2];
        }
    }

    int mapSize = 256;
    GifColorType palette[256] = {};
    if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &mapSize, red.data(),
                          green.data(), blue.data(), indices.data(), palette) != GIF_OK)
        return QStringLiteral("GIF colour quantisation failed");
    // The colour count of a GIF map must be a power of two; unused entries stay black.
    ColorMapObject* map = GifMakeMapObject(256, palette);
    if (!map)
        return gifFailure(E_GIF_ERR_NOT_ENOUGH_MEM);

    int error = 0;
    GifFileType* gif = EGifOpen(&device, writeToDevice, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return gifFailure(error);
    }
    // The null map makes the image use the screen's palette. After the first failed put, no
    // further line is sent.
    bool written = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
                   EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; written && y < height; ++y)
        written =
            EGifPutLine(gif, &indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)], width) == GIF_OK;
    // Read before EGifCloseFile, which frees gif.
    const int putError = gif->Error;
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    GifFreeMapObject(map);
    // A failed put is reported ahead of a failed close, since it came first.
    if (!written)
        return gifFailure(putError);
    if (!closed)
        return gifFailure(error);
    return QString();
}

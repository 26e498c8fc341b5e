/*
 * Turns what the image library can decode into a dialog filter, and a picture file into tightly
 * packed RGB bytes.
 */
#include "render/ImageLoad.h"

#include "model/TextError.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstring>

std::string imageLoadFilter()
{
    std::string all;
    std::string each;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const std::string name = format.toLower().toStdString();
        // Both strings grow in one pass: after bmp and gif, all is "*.bmp *.gif" and each is
        // ";;BMP (*.bmp);;GIF (*.gif)".
        all += (all.empty() ? "*." : " *.") + name;
        each += ";;" + format.toUpper().toStdString() + " (*." + name + ")";
    }
    return "Image files (" + all + ")" + each;
}

RgbPicture readPicture(const std::string& path)
{
    QImageReader reader(QFile::decodeName(path.c_str()));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw TextError("Not a valid image type");
    // Alpha is dropped and palette entries looked up: only red, green and blue remain.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    RgbPicture picture;
    picture.width = rgb.width();
    picture.height = rgb.height();
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    picture.topDownRgb.resize(row * static_cast<std::size_t>(picture.height));
    // Rows are copied one at a time because QImage pads its scan lines to a multiple of 4 bytes: a
    // row 5 pixels wide has 15 bytes of colour in a 16-byte line.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(picture.topDownRgb.data() + row * static_cast<std::size_t>(y), rgb.constScanLine(y), row);
    return picture;
}

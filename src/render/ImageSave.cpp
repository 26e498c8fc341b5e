/*
 * Offers the writable image formats and carries a picture from the renderer to a file.
 * saveSceneImage renders, saveRendering checks the buffer and turns it upright, and saveImage
 * encodes it in memory before the file is touched. The format lists are built from what the image
 * library reports at run time, with GIF added, while the encoder is chosen by the path's extension
 * alone.
 */
#include "render/ImageSave.h"

#include "model/AtomicFile.h"
#include "model/TextError.h"
#include "render/GifEncoder.h"
#include "render/OffscreenRenderer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
// Names the image library lists separately for one format, and formats not offered for a
// rendering: icons.
const std::vector<ImageFormat> knownFormats = {
    {"BMP", {"bmp"}}, {"JPEG", {"jpg", "jpeg"}}, {"GIF", {"gif"}}, {"PNG", {"png"}}, {"TIFF", {"tif", "tiff"}},
};
// Compared with lower-case names, as writableNames() returns them.
const char* const leftOut[] = {"ico", "cur", "icns"};

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string upperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The library's formats that can write, plus GIF through our own encoder.
std::vector<std::string> writableNames()
{
    std::vector<std::string> names;
    for (const QByteArray& name : QImageWriter::supportedImageFormats())
        names.push_back(lowerCase(name.toStdString()));
    names.push_back("gif");
    return names;
}

// The result points into knownFormats, or is null for a name that has no entry there. Any
// extension of a format finds it, so "jpeg" gives the JPEG entry.
const ImageFormat* knownFormatOf(const std::string& name)
{
    for (const ImageFormat& format : knownFormats)
        if (std::find(format.extensions.begin(), format.extensions.end(), name) != format.extensions.end())
            return &format;
    return nullptr;
}

// Matches on every extension, so once JPEG is listed through "jpg", the library's separate "jpeg"
// is not listed again.
bool contains(const std::vector<ImageFormat>& formats, const std::string& name)
{
    for (const ImageFormat& format : formats)
        if (std::find(format.extensions.begin(), format.extensions.end(), name) != format.extensions.end())
            return true;
    return false;
}

// Row 0 of the rendering is its bottom row and goes to the last scan line. Copying goes row by row
// because QImage pads its lines to 4 bytes, while the rendering's rows follow each other without
// gaps.
QImage uprightImage(const std::vector<unsigned char>& bottomUpRgb, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(height - 1 - y), bottomUpRgb.data() + static_cast<std::size_t>(y) * row, row);
    return image;
}
} // namespace

std::vector<ImageFormat> imageSaveFormats()
{
    const std::vector<std::string> names = writableNames();
    const auto writable = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    std::vector<ImageFormat> formats;
    // These four names are all in knownFormats, so the lookup cannot give null. Their order is
    // also the one withFilterExtension() counts by.
    for (const char* first : {"bmp", "jpg", "gif", "png"})
        if (writable(first))
            formats.push_back(*knownFormatOf(first));
    for (const std::string& name : names) {
        if (contains(formats, name) || std::find(std::begin(leftOut), std::end(leftOut), name) != std::end(leftOut))
            continue;
        const ImageFormat* known = knownFormatOf(name);
        // A format without an entry is described by its own name: "pbm" becomes "PBM" with the
        // single extension "pbm". "tif" brings in the whole TIFF entry, and a later "tiff" is then
        // skipped.
        formats.push_back(known ? *known : ImageFormat{upperCase(name), {name}});
    }
    return formats;
}

std::string imageSaveFilter()
{
    std::string filter;
    for (const ImageFormat& format : imageSaveFormats()) {
        if (!filter.empty())
            filter += ";;";
        filter += format.description + " (";
        for (std::size_t i = 0; i < format.extensions.size(); ++i)
            filter += (i ? " *." : "*.") + format.extensions[i];
        filter += ")";
    }
    return filter;
}

std::string withFilterExtension(const std::string& path, int filterPosition)
{
    // Has to stay in the order of the first entries of imageSaveFormats(), since only the position
    // of the chosen filter arrives here.
    static const char* const extensions[] = {"bmp", "jpg", "gif", "png"};
    // A suffix is whatever follows the last dot, so "cell.v2" is left as typed, while "cell" with
    // position 2 becomes "cell.jpg".
    if (filterPosition < 1 || filterPosition > 4 || !QFileInfo(QString::fromStdString(path)).suffix().isEmpty())
        return path;
    return path + "." + extensions[filterPosition - 1];
}

void saveImage(const std::string& path, const QImage& image)
{
    // Lower-casing lets "A.GIF" reach the GIF encoder too.
    const QByteArray format = QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (format == "gif") {
        const QString failure = writeGif(buffer, image);
        if (!failure.isEmpty())
            throw TextError("cannot write " + path + ": " + failure.toStdString());
    } else {
        // The format is passed explicitly because a memory buffer has no file name to derive it
        // from.
        QImageWriter writer(&buffer, format);
        if (!writer.write(image))
            throw TextError("cannot write " + path + ": " + writer.errorString().toStdString());
    }
    writeFileAtomically(path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

void saveRendering(const std::string& path, const std::vector<unsigned char>& bottomUpRgb, int size)
{
    saveRendering(path, bottomUpRgb, size, size);
}

void saveRendering(const std::string& path, const std::vector<unsigned char>& bottomUpRgb, int width, int height)
{
    // The sizes are tested first, so that no negative value is converted to an unsigned one in the
    // product. A 4 x 2 picture needs 24 bytes; a longer buffer is accepted and its surplus
    // ignored.
    if (width < 1 || height < 1 ||
        bottomUpRgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        throw TextError("The rendering holds no picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels.");
    saveImage(path, uprightImage(bottomUpRgb, width, height));
}

void saveSceneImage(SoNode* scene, int size, const std::string& path)
{
    // Both limits are themselves allowed, and the check comes before a renderer is created.
    if (size < minimumImageSize || size > maximumImageSize)
        throw TextError("The image size must be between " + std::to_string(minimumImageSize) + " and " +
                        std::to_string(maximumImageSize) + ".");
    OffscreenRenderer renderer;
    renderer.setViewportSize(size, size);
    renderer.setBackgroundColor(0.0f, 0.0f, 0.0f);
    if (!renderer.render(scene))
        throw TextError(renderer.lastError());
    saveRendering(path, renderer.getBuffer(), size);
}

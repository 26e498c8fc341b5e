// Image save: the offered formats, the extension of a filter entry, upright pictures that decode
// in every offered format, and failures that leave nothing behind.
#include "RenderFixtures.h"

#include "model/TextError.h"
#include "render/ImageSave.h"
#include "render/scene/HeadlessView.h"
#include "support/SmallDisk.h"

#include <Inventor/SbViewportRegion.h>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
// A bottom-up rendering whose top half is red and bottom half blue.
std::vector<unsigned char> redOverBlue(int size)
{
    // The buffer starts out as zeros, and green is never written, so it stays 0 everywhere.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &buffer[(static_cast<std::size_t>(y) * size + x) * 3];
            // Row 0 is the bottom of the picture, so the upper half has the larger y: with size
            // 128, rows 64 to 127 are red and rows 0 to 63 are blue.
            const bool top = y >= size / 2;
            p[0] = top ? 255 : 0;
            p[2] = top ? 0 : 255;
        }
    return buffer;
}

// A bottom-up rendering of noise, which no format compresses to a few kilobytes.
std::vector<unsigned char> noise(int size)
{
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size) * size * 3);
    // A fixed start value gives the same bytes on every run. The unsigned arithmetic wraps, and
    // the byte is taken from bits 16 to 23 because the lowest bits of such a generator repeat
    // after short periods.
    unsigned state = 12345;
    for (unsigned char& byte : buffer) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    return buffer;
}

// A file that cannot be opened yields an empty string, just like an empty file, so a caller has to
// check for content before it compares two results.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each channel may differ by 16, which leaves room for lossy formats and reduced palettes: for an
// expected 255, 239 passes and 238 fails.
bool near(QColor colour, int r, int g, int b)
{
    return std::abs(colour.red() - r) <= 16 && std::abs(colour.green() - g) <= 16 && std::abs(colour.blue() - b) <= 16;
}

std::vector<std::string> filesIn(const QTemporaryDir& dir)
{
    std::vector<std::string> names;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        names.push_back(name.toStdString());
    return names;
}
} // namespace

TEST(ImageSaveFormats, BmpJpegGifPngComeFirstAndIconsAreLeftOut)
{
    const std::vector<ImageFormat> formats = imageSaveFormats();
    // Fatal on purpose, since the lines below index the first four entries.
    ASSERT_GE(formats.size(), 4u);
    EXPECT_EQ("BMP", formats[0].description);
    EXPECT_EQ("JPEG", formats[1].description);
    EXPECT_EQ("GIF", formats[2].description);
    EXPECT_EQ("PNG", formats[3].description);
    for (const ImageFormat& format : formats)
        for (const std::string& extension : format.extensions)
            EXPECT_TRUE(extension != "ico" && extension != "cur" && extension != "icns") << extension;
    // A result of 0 means that the filter text begins with these four entries; other formats may
    // follow them.
    EXPECT_EQ(0u, imageSaveFilter().find("BMP (*.bmp);;JPEG (*.jpg *.jpeg);;GIF (*.gif);;PNG (*.png)"));
}

TEST(ImageSaveFormats, FilterEntryExtensionIsAppendedOnlyToABareName)
{
    // Positions count from 1, so 2 is JPEG and adds the first of its extensions, jpg. An extension
    // that was typed wins over the chosen entry, and the dot in the folder a.b does not count as
    // one.
    const struct {
        const char* typed;
        int position;
        const char* saved;
    } cases[] = {
        {"/tmp/shot", 1, "/tmp/shot.bmp"},
        {"/tmp/shot", 2, "/tmp/shot.jpg"},
        {"/tmp/shot", 3, "/tmp/shot.gif"},
        {"/tmp/shot", 4, "/tmp/shot.png"},
        {"/tmp/shot", 5, "/tmp/shot"},
        {"/tmp/shot.png", 2, "/tmp/shot.png"},
        {"/tmp/a.b/shot", 2, "/tmp/a.b/shot.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.saved, withFilterExtension(c.typed, c.position)) << c.typed << " " << c.position;
}

// Every offered format must really save and decode with the same size; formats that keep colour
// keep the picture upright.
TEST(ImageSaveRoundTrip, EveryOfferedFormatSavesUpright)
{
    QTemporaryDir dir;
    const int size = 128;
    const std::vector<unsigned char> rendering = redOverBlue(size);
    for (const ImageFormat& format : imageSaveFormats()) {
        // The path is all that tells saveRendering which format is wanted, so the file is named
        // with the first extension the format lists.
        const std::string path = dir.filePath(QString::fromStdString("shot." + format.extensions[0])).toStdString();
        ASSERT_NO_THROW(saveRendering(path, rendering, size)) << format.description;
        const QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull()) << format.description;
        EXPECT_EQ(QSize(size, size), image.size()) << format.description;
        if (image.isGrayscale() || image.depth() == 1)
            continue; // PBM, PGM and XBM keep no colour
        // QImage counts rows from the top. Row 3 must therefore hold the red of the buffer's last
        // rows, and row 124 the blue of its first; a save that forgot to flip the rows would
        // exchange the two.
        EXPECT_TRUE(near(image.pixelColor(3, 3), 255, 0, 0)) << format.description;
        EXPECT_TRUE(near(image.pixelColor(3, size - 4), 0, 0, 255)) << format.description;
    }
}

TEST(ImageSaveRoundTrip, RenderedSceneIsSavedUprightAtTheChosenSize)
{
    QTemporaryDir dir;
    SoSeparator* root = redAboveGreenRoot();
    HeadlessView view(root);
    const std::string path = dir.filePath("scene.png").toStdString();
    saveSceneImage(view.prepare(SbViewportRegion(256, 256)), 256, path);
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(QSize(256, 256), image.size());
    // Rows 64 and 192 are the middles of the upper and lower halves of the 256 rows, away from the
    // boundary between the colours. The corner checked last must show the black background.
    EXPECT_TRUE(near(image.pixelColor(128, 64), 255, 10, 10));
    EXPECT_TRUE(near(image.pixelColor(128, 192), 10, 255, 10));
    EXPECT_TRUE(near(image.pixelColor(0, 0), 0, 0, 0));
}

TEST(ImageSaveFailures, FailuresCarryTheReasonAndLeaveNoFile)
{
    QTemporaryDir dir;
    const std::vector<unsigned char> rendering = redOverBlue(128);
    // The first two paths fail by their extension, one unknown and one absent. The third has a
    // good extension but names a folder that does not exist.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.filePath("shot.xyz").toStdString(), "Unsupported image format"},
        {dir.filePath("shot").toStdString(), "Unsupported image format"},
        {dir.filePath("missing/shot.png").toStdString(), ""},
    };
    for (const auto& c : cases) {
        try {
            saveRendering(c.path, rendering, 128);
            ADD_FAILURE() << c.path << " was saved";
        } catch (const TextError& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find(c.reason)) << error.what();
            EXPECT_FALSE(std::string(error.what()).empty());
        }
    }
    // The rendering holds 128 * 128 * 3 = 49152 bytes, but a picture of size 129 needs 49923. The
    // mismatch has to be refused before any file appears.
    EXPECT_THROW(saveRendering(dir.filePath("short.png").toStdString(), rendering, 129), TextError);
    EXPECT_TRUE(filesIn(dir).empty());
}

TEST(ImageSaveFailures, SizesOutsideTheDialogRangeAreRefused)
{
    QTemporaryDir dir;
    SoSeparator* root = redAboveGreenRoot();
    HeadlessView view(root);
    // These sizes lie one step outside 128 and 2500, so a limit loosened by one would let a save
    // through.
    for (int size : {127, 2501}) {
        const std::string path = dir.filePath("scene.png").toStdString();
        EXPECT_THROW(saveSceneImage(view.prepare(SbViewportRegion(128, 128)), size, path), TextError) << size;
    }
    EXPECT_TRUE(filesIn(dir).empty());
}

// A disk that fills up while a picture is saved: the save fails with the system's reason, the
// older picture of that name stays whole, and no temporary file is left.
TEST(ImageSaveFailures, AFullDiskKeepsTheOlderFileAndSaysWhy)
{
    for (const char* extension : {"png", "jpg", "bmp", "gif"}) {
        // 64 KiB is enough for the first picture even uncompressed: 128 * 128 * 3 is 49152 of the
        // 65536 bytes, with the BMP header still to fit.
        SmallDisk disk(64 * 1024);
        const std::string path = disk.folder() + "/shot." + extension;
        saveRendering(path, redOverBlue(128), 128);
        const std::string older = bytesOf(path);
        ASSERT_FALSE(older.empty()) << extension;

        disk.fill();
        try {
            // The noise comes to 512 * 512 * 3 = 786432 bytes of pixels, twelve times the size of
            // the whole disk. The path is the older picture's own, so writing straight into it
            // would destroy that picture.
            saveRendering(path, noise(512), 512);
            ADD_FAILURE() << extension << " was saved on a full disk";
        } catch (const TextError& error) {
            // The message must name both the cause and the file concerned.
            EXPECT_NE(std::string::npos, std::string(error.what()).find(disk.reason())) << error.what();
            EXPECT_NE(std::string::npos, std::string(error.what()).find(path)) << error.what();
        }
        disk.release();
        EXPECT_EQ(older, bytesOf(path)) << extension;
        // The folder must list exactly one name; a leftover temporary file would add a second and
        // fail the comparison. The listing is written out here because filesIn takes a
        // QTemporaryDir.
        EXPECT_EQ(std::vector<std::string>{std::string("shot.") + extension}, [&] {
            std::vector<std::string> names;
            for (const QString& name : QDir(QString::fromStdString(disk.folder())).entryList(QDir::Files))
                names.push_back(name.toStdString());
            return names;
        }()) << extension;
    }
}

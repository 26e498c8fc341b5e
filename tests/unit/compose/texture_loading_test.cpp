// Loading a picture as a texture: the buffer's size and row order, colour formats reduced to
// red, green and blue, refused files, and a second picture replacing the first.
#include "ComposeFixtures.h"

#include "compose/TextureLoading.h"
#include "model/TextError.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Top row: red, green, blue; bottom row: white, grey 100, black.
QImage threeByTwo(QImage::Format format)
{
    QImage image(3, 2, format);
    const QColor colours[6] = {Qt::red, Qt::green, Qt::blue, Qt::white, QColor(100, 100, 100), Qt::black};
    // i counts along the rows: i = 4 is column 1 of row 1, the grey pixel.
    for (int i = 0; i < 6; ++i)
        image.setPixelColor(i % 3, i / 3, colours[i]);
    return image;
}

// Three bytes a pixel and nine a row with no filling between rows. QImage pads its lines to a
// multiple of four bytes, here to 12, so lines copied whole would not match.
const std::vector<unsigned char> threeByTwoBytes = {255, 0,   0,   0,   255, 0,   0, 0, 255,
                                                    255, 255, 255, 100, 100, 100, 0, 0, 0};
} // namespace

TEST(TextureLoading, BufferRowsRunFromTheTopOfThePictureInRedGreenBlue)
{
    QTemporaryDir dir;
    QImage palette(3, 2, QImage::Format_Indexed8);
    // The table lists the colours in pixel order, so pixel i simply holds index i.
    palette.setColorTable(
        {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(100, 100, 100), qRgb(0, 0, 0)});
    for (int i = 0; i < 6; ++i)
        palette.setPixel(i % 3, i / 3, static_cast<uint>(i));
    QImage translucent = threeByTwo(QImage::Format_ARGB32);
    // Keeps the colour bits and sets alpha to 0x40, so opaque red 0xffff0000 becomes 0x40ff0000.
    // The expected bytes are still the full colours: alpha is dropped, not blended in.
    for (int i = 0; i < 6; ++i)
        translucent.setPixel(i % 3, i / 3, (translucent.pixel(i % 3, i / 3) & 0x00ffffffu) | 0x40000000u);
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"plain.png", threeByTwo(QImage::Format_RGB32)},
        {"plain.bmp", threeByTwo(QImage::Format_RGB32)},
        {"palette.png", palette},
        {"alpha.png", translucent},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(c.image.save(path)) << c.name;
        HeldNode<SoTexture2> texture(new SoTexture2);
        // Called with a fresh texture for each picture, so nothing can be left over from the case
        // before.
        loadTexture(*texture, QFile::encodeName(path).toStdString());
        const TextureImage image = imageOf(*texture);
        EXPECT_EQ(3, image.width) << c.name;
        EXPECT_EQ(2, image.height) << c.name;
        EXPECT_EQ(3, image.components) << c.name;
        EXPECT_EQ(threeByTwoBytes, image.bytes) << c.name;
    }
}

TEST(TextureLoading, ASecondPictureReplacesTheFirstAndRefusedFilesChangeNothing)
{
    QTemporaryDir dir;
    const std::string first = QFile::encodeName(dir.filePath("first.png")).toStdString();
    const std::string second = QFile::encodeName(dir.filePath("second.png")).toStdString();
    ASSERT_TRUE(threeByTwo(QImage::Format_RGB32).save(QString::fromStdString(first)));
    QImage one(1, 1, QImage::Format_RGB32);
    one.setPixelColor(0, 0, QColor(7, 8, 9));
    ASSERT_TRUE(one.save(QString::fromStdString(second)));
    // The name ends in .png but the content is plain text, so the ending alone must not be enough
    // to have it accepted.
    QFile text(dir.filePath("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
    // Closing writes out the buffered text before the file is loaded.
    text.close();

    HeldNode<SoTexture2> texture(new SoTexture2);
    loadTexture(*texture, first);
    loadTexture(*texture, second);
    const TextureImage replaced = imageOf(*texture);
    // The second picture is smaller than the first, so width, height and the number of bytes all
    // have to shrink, not just the leading pixels change.
    EXPECT_EQ((TextureImage{1, 1, 3, {7, 8, 9}}), replaced);

    // The two refusals differ in cause, a file without a picture and a file that does not exist,
    // yet give the same message.
    for (const std::string& refused :
         {QFile::encodeName(dir.filePath("text.png")).toStdString(), dir.filePath("missing.png").toStdString()}) {
        try {
            loadTexture(*texture, refused);
            ADD_FAILURE() << refused << " was loaded";
        } catch (const TextError& error) {
            EXPECT_STREQ("Not a valid image type", error.what());
        }
        // Checked after each refusal against the copy taken above: a failed load leaves the size
        // and pixels of the last good picture.
        EXPECT_EQ(replaced, imageOf(*texture));
    }
}

// kelmora-cli texture and scene, and render with a texture, run as a user runs them: the
// pictures they write, reproducible for a seed, and the refusals that write nothing.
#include "ComposeFixtures.h"
#include "render/CliRun.h"

#include "compose/TextureSynthesis.h"
#include "model/random.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Runs the texture, scene and render commands with cli() and judges them by exit status, text and
// the image files left in a temporary folder that each test makes for itself. Comparisons are made
// on whole files where two runs are set against each other, and on pixels where the picture is set
// against a texture synthesized in this process. The synthesized one matches only if seed, size
// and file list are the same as the command's. Refusals are checked by message and by what is
// missing from the folder afterwards.
std::string fileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty string and no error, so callers check the exit
    // status of the run before they read its image.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the arguments by value, so the caller's list stays as it was, and puts the files behind
// the options.
std::vector<std::string> withFiles(std::vector<std::string> args, const std::vector<std::string>& files)
{
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

std::string inDir(const QTemporaryDir& dir, const char* name)
{
    // encodeName gives the bytes the file system uses for the name, which is the form a
    // command-line argument needs.
    return QFile::encodeName(dir.filePath(name)).toStdString();
}
} // namespace

TEST(CliCompose, TextureAndSceneGiveTheSameBytesForASeedAndOthersForAnother)
{
    QTemporaryDir dir;
    const std::vector<std::string> background = backgroundFiles();
    // Seed 1 is the generator's state at program start; a scene takes a few seconds, so only the
    // texture checks it.
    const struct {
        const char* command;
        std::vector<std::string> options;
        // The checks go by position: 0 and 1 must agree, 2 must differ from them, and 3 and 4,
        // where present, set seed 1 against no seed. An empty string means that --seed is left
        // out.
        std::vector<const char*> seeds;
    } cases[] = {
        {"texture", {"--size", "64x48"}, {"5", "5", "6", "1", ""}},
        {"scene", {"--size", "128", "--quiet", "--foreground", background[0]}, {"5", "5", "6"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> images;
        for (const char* seed : c.seeds) {
            // The number of images so far goes into the name, as in texture0.png and texture1.png,
            // so a run that wrote nothing cannot be hidden by the file of the run before.
            const std::string image =
                inDir(dir, (std::string(c.command) + std::to_string(images.size()) + ".png").c_str());
            std::vector<std::string> args = {c.command, "-o", image};
            args.insert(args.end(), c.options.begin(), c.options.end());
            if (*seed)
                args.insert(args.end(), {"--seed", seed});
            const CliRun run = cli(withFiles(args, background));
            ASSERT_EQ(0, run.status) << c.command << " " << run.err;
            // The output is the image path and a newline and nothing more.
            EXPECT_EQ(image + "\n", run.out);
            images.push_back(fileBytes(image));
        }
        EXPECT_EQ(images[0], images[1]) << c.command;
        EXPECT_NE(images[0], images[2]) << c.command;
        // Only the texture case has five seeds; the scene stops at three, and indices 3 and 4
        // would lie past its end.
        if (images.size() == 5) {
            EXPECT_EQ(images[3], images[4]) << "without --seed the generator starts as the app's does";
        }
    }
}

TEST(CliCompose, TextureIsWrittenTopRowFirstAtItsSize)
{
    QTemporaryDir dir;
    const std::string image = inDir(dir, "tall.png");
    const std::vector<std::string> background = backgroundFiles(50);
    // The two sides are far apart, so width and height taken in the wrong order could not pass
    // unnoticed.
    const CliRun run = cli(withFiles({"texture", "--seed", "12", "--size", "16x1024", "-o", image}, background));
    ASSERT_EQ(0, run.status) << run.err;

    HeldNode<SoTexture2> texture(new SoTexture2);
    CachedEmbryoShapes shapes;
    // Seeded right before the synthesis, because any draw in between would give another texture
    // than the command's --seed 12.
    seedRandom(12);
    ASSERT_TRUE(synthesize(background, *texture, 16, 1024, shapes));
    const TextureImage expected = imageOf(*texture);

    // RGB888 has three bytes a pixel and no alpha, the same layout as the texture bytes it is
    // compared with.
    const QImage written = QImage(QString::fromStdString(image)).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(QSize(16, 1024), written.size());
    // A row is 16 pixels of 3 bytes, 48 in all. The texture holds its bottom row first, so picture
    // row 0 is compared with the bytes from 1023 * 48 = 49104 on.
    for (int y = 0; y < 1024; ++y)
        ASSERT_EQ(0,
                  std::memcmp(written.constScanLine(y), &expected.bytes[static_cast<std::size_t>(1023 - y) * 48], 48))
            << "picture row " << y << " is texture row " << 1023 - y;
}

TEST(CliCompose, RefusalsWriteNothing)
{
    QTemporaryDir dir;
    const std::string out = inDir(dir, "out.png");
    // One file short of the minimum, and none of them exists: the message about the count shows
    // that the list is refused before a file is read.
    std::vector<std::string> unread(49);
    for (std::size_t i = 0; i < unread.size(); ++i)
        unread[i] = inDir(dir, "missing.obj");
    const std::vector<std::string> thousandAndOne(1001, inDir(dir, "missing.obj"));
    std::vector<std::string> oneMissing = backgroundFiles(50);
    // Every path gets the ending, not just one, because a texture uses only some of the files;
    // whichever is read first is then missing.
    for (std::string& path : oneMissing)
        path += ".gone";
    const std::string fifty = "Please select at least 50 background texture embryos";
    const std::string thousand = "at most 1000";
    // Status 2 goes with options that are absent or malformed, status 1 with file counts, files
    // and output paths that are refused although the options themselves can be read.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {withFiles({"texture", "-o", out}, unread), 1, fifty},
        {withFiles({"scene", "--foreground", unread[0], "-o", out}, unread), 1, fifty},
        {withFiles({"texture", "-o", out}, thousandAndOne), 1, thousand},
        {withFiles({"texture", "-o", out}, oneMissing), 1, ".gone"},
        {withFiles({"scene", "--foreground", oneMissing[0], "-o", out}, backgroundFiles(50)), 1, ".gone"},
        {withFiles({"texture", "--size", "15x16", "-o", out}, backgroundFiles(50)), 2, "--size"},
        {withFiles({"texture", "--size", "512", "-o", out}, backgroundFiles(50)), 2, "WIDTHxHEIGHT"},
        {withFiles({"scene", "-o", out}, backgroundFiles(50)), 2, "--foreground"},
        {withFiles({"scene", "--foreground", unread[0], "--texture-method", "bump", "-o", out}, backgroundFiles(50)), 2,
         "default|spherical|plane|cubical|cylindrical|environment"},
        {withFiles({"texture"}, backgroundFiles(50)), 2, "-o IMAGE"},
        {withFiles({"texture", "-o", dir.path().toStdString()}, backgroundFiles(50)), 1, "is a folder"},
        {withFiles({"scene", "--foreground", backgroundFiles(1)[0], "-o", dir.path().toStdString()}, backgroundFiles(50)),
         1, "is a folder"},
        {{"render", backgroundFiles(1)[0], "-o", dir.path().toStdString()}, 1, "is a folder"},
        {withFiles({"texture", "-o", inDir(dir, "out")}, backgroundFiles(50)), 1, "has no extension"},
        {{"render", backgroundFiles(1)[0], "-o", inDir(dir, "out.xyz")}, 1, ".xyz names no image format"},
    };
    for (const auto& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(c.status, run.status) << run.err;
        // Only a part of the message is looked for, since the rest may hold paths of the temporary
        // folder.
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    }
    // Looked at once after all cases, so it covers every output name used above, out.png as well
    // as out and out.xyz.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(CliCompose, RenderWearsALoadedPictureWrappedByEachMethod)
{
    QTemporaryDir dir;
    QImage stripes(64, 64, QImage::Format_RGB32);
    // Squares of 8 pixels: at (8, 0) the sum is 1 and the pixel is red, at (8, 8) it is 2 and the
    // pixel is blue. The pattern changes in both directions, so a different wrapping shows in the
    // picture.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixelColor(x, y, (x / 8 + y / 8) % 2 ? QColor(255, 40, 40) : QColor(40, 40, 255));
    const std::string picture = inDir(dir, "stripes.png");
    ASSERT_TRUE(stripes.save(QString::fromStdString(picture)));
    const std::string embryo = backgroundFiles(1)[0];

    // Each call writes over shot.png, so the bytes are read before the next run. The status check
    // is an EXPECT because ASSERT returns without a value, which a lambda that returns a string
    // does not allow.
    const auto render = [&](const std::vector<std::string>& extra) {
        const std::string image = inDir(dir, "shot.png");
        std::vector<std::string> args = {"render", embryo, "--size", "128", "-o", image};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = cli(args);
        EXPECT_EQ(0, run.status) << run.err;
        return fileBytes(image);
    };
    const std::string plain = render({});
    std::vector<std::string> methods;
    for (const char* method : {"default", "spherical", "plane", "cubical", "cylindrical", "environment"})
        methods.push_back(render({"--texture", picture, "--texture-method", method}));
    for (std::size_t m = 0; m < methods.size(); ++m)
        EXPECT_NE(plain, methods[m]) << m;
    // Indices follow the list of names above: 1 is spherical, 2 plane and 5 environment.
    EXPECT_NE(methods[1], methods[2]) << "spherical and plane wrap differently";
    EXPECT_NE(methods[2], methods[5]) << "plane and environment wrap differently";

    // The embryo file exists but holds no picture, while missing.png cannot be opened at all; the
    // two give different messages.
    const struct {
        std::string texture;
        std::string message;
    } refusals[] = {
        {embryo, "Not a valid image type"},
        {inDir(dir, "missing.png"), "cannot open " + inDir(dir, "missing.png") + ": No such file or directory"},
    };
    for (const auto& r : refusals) {
        const CliRun refused = cli({"render", embryo, "--texture", r.texture, "-o", inDir(dir, "bad.png")});
        EXPECT_EQ(1, refused.status);
        EXPECT_NE(std::string::npos, refused.err.find(r.message)) << refused.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(inDir(dir, "bad.png"))));
    }
}

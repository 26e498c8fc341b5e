// kelmora-cli render and grow --movie run as a user runs them, with no display: the images and
// movies they write, checked by decoding them.
#include "AviProbe.h"
#include "CliRun.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {
// Each test runs the program through cli(), checks its exit status, and then judges what it left
// in a temporary directory. Images are loaded with QImage and movies with probeAvi. litPixels
// reduces a picture to a count, a centre and a grey share, so renders are held to loose bounds,
// not to stored pictures. The movie tests compare frames with the trace's line count or with a
// second recording of the same seed.
const std::string grownEmbryo = std::string(KELMORA_GOLDEN_DATA) + "/embryo.1.3_2_1_1_2_2.obj";

struct Lit {
    long count = 0;
    double centreX = 0;
    double centreY = 0;
    long grey = 0;
};

// Pixels that are not black, their centre of mass, and how many of them are grey.
Lit litPixels(const QImage& image)
{
    Lit lit;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The channel sum leaves room for near-black noise: (9, 9, 9) sums to 27 and is
            // skipped, (10, 10, 10) is counted.
            if (c.red() + c.green() + c.blue() < 30)
                continue;
            ++lit.count;
            lit.centreX += x;
            lit.centreY += y;
            // Green is compared with both neighbours, so red and blue may lie up to 46 apart:
            // (100, 123, 146) still counts as grey. The condition adds 0 or 1.
            lit.grey += std::abs(c.red() - c.green()) < 24 && std::abs(c.green() - c.blue()) < 24;
        }
    // An all-black picture keeps its centre at (0, 0) and avoids a division by zero; the callers'
    // count and centre bounds then fail.
    if (lit.count) {
        lit.centreX /= lit.count;
        lit.centreY /= lit.count;
    }
    return lit;
}

int lineCount(const std::string& path)
{
    // A file that cannot be opened gives 0 lines, which the movie test rejects by asking for more
    // than 0 captures.
    std::ifstream in(path);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}
} // namespace

class CliRender : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(CliRender, EmbryoIsGreyAndCentredOnBlack)
{
    QTemporaryDir dir;
    // The suffix is the only thing in the arguments that tells the command which format to write.
    const std::string image = dir.filePath(QString("shot.") + GetParam().first).toStdString();
    const int size = GetParam().second;
    const CliRun run = cli({"render", grownEmbryo, "--size", std::to_string(size), "-o", image});
    ASSERT_EQ(0, run.status);
    EXPECT_EQ(image + "\n", run.out);

    const QImage picture(QString::fromStdString(image));
    ASSERT_EQ(QSize(size, size), picture.size());
    const Lit lit = litPixels(picture);
    // At size 512 this asks for more than 1310 lit pixels, at 2500 for more than 31250.
    EXPECT_GT(lit.count, static_cast<long>(size) * size / 200);
    EXPECT_GT(lit.grey, lit.count * 9 / 10);
    // The tolerance grows with the picture: at 512 the centre must lie within 51.2 pixels of 256.
    EXPECT_NEAR(size / 2.0, lit.centreX, size * 0.1);
    EXPECT_NEAR(size / 2.0, lit.centreY, size * 0.1);
    // The corners must be exactly black, without the allowance litPixels makes, in the lossy
    // format too.
    for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
        EXPECT_EQ(QColor(0, 0, 0), picture.pixelColor(corner));
}

INSTANTIATE_TEST_SUITE_P(Formats, CliRender,
                         ::testing::Values(std::make_pair("png", 512), std::make_pair("jpg", 512),
                                           std::make_pair("bmp", 512), std::make_pair("gif", 512),
                                           std::make_pair("png", 2500), std::make_pair("gif", 2500)),
                         [](const auto& info) {
                             // The size is part of the name because png and gif each occur twice
                             // and test names must be unique.
                             return std::string(info.param.first) + "_" + std::to_string(info.param.second);
                         });

TEST(CliRenderFailures, WrongUseAndUnsavableImagesWriteNothing)
{
    QTemporaryDir dir;
    // Status 2 goes with a wrong command line (a size of 127, no output given), status 1 with a
    // well-formed one whose input or output format fails.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"render", grownEmbryo, "--size", "127", "-o", dir.filePath("a.png").toStdString()}, 2},
        {{"render", grownEmbryo}, 2},
        {{"render", grownEmbryo, "-o", dir.filePath("a.xyz").toStdString()}, 1},
        {{"render", dir.filePath("missing.obj").toStdString(), "-o", dir.filePath("a.png").toStdString()}, 1},
        {{"render", grownEmbryo + ".txt", "-o", dir.filePath("a.png").toStdString()}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status, cli(c.args).status) << c.args.back();
    // The cases share one directory, so a file left there by any of them fails this check.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

class CliMovie : public ::testing::TestWithParam<const char*> {};

TEST_P(CliMovie, OneFramePerTraceLineAtThirtyFramesASecond)
{
    QTemporaryDir dir;
    const std::string out = dir.path().toStdString();
    const std::string trace = out + "/trace.txt";
    const CliRun run = cli({"grow", "--seed", "3", "--cycles", "2,1,1,0,1,0", "--out", out, "--trace", trace, "--quiet",
                            "--movie", "--codec", GetParam(), "--frame-size", "203x150"});
    ASSERT_EQ(0, run.status);
    const std::string movie = out + "/embryo.3.avi";
    EXPECT_EQ(out + "/embryo.3.obj\n" + movie + "\n", run.out);

    const AviStreamInfo info = probeAvi(movie);
    EXPECT_EQ(1, info.videoStreams);
    EXPECT_EQ(0, info.otherStreams);
    EXPECT_EQ(30, info.rateNumerator);
    EXPECT_EQ(1, info.rateDenominator);
    // The frame size is rounded down to multiples of 4: 203x150 becomes 200x148.
    EXPECT_EQ(200, info.width);
    EXPECT_EQ(148, info.height);
    const int captures = lineCount(trace);
    EXPECT_GT(captures, 0);
    EXPECT_EQ(captures, info.frameCount);
    // This has to stop the test on a mismatch, since frames.back() on an empty vector is
    // undefined.
    ASSERT_EQ(static_cast<std::size_t>(captures), info.frames.size());

    // QImage uses the frame's bytes in place, so info must outlive it. A row is 200 * 3 = 600
    // bytes, with no padding.
    const QImage last(info.frames.back().data(), 200, 148, 600, QImage::Format_RGB888);
    const Lit lit = litPixels(last);
    EXPECT_GT(lit.count, 200 * 148 / 50);
    EXPECT_NEAR(100.0, lit.centreX, 20.0);
    EXPECT_NEAR(74.0, lit.centreY, 15.0);
}

INSTANTIATE_TEST_SUITE_P(Codecs, CliMovie, ::testing::Values("raw", "mjpeg", "mpeg4", "ffv1", "h264"));

namespace {
std::string fileBytes(const std::string& path)
{
    // Binary mode keeps every byte as stored, which the byte-for-byte comparison of movies needs.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

// Frames rendered on movie threads beside the growth decode to the frames recorded on the
// growth's own thread (--movie-threads 0, the straightforward recording), in the same order.
TEST_P(CliMovie, MovieThreadsRecordTheFramesOfTheGrowthThreadRecording)
{
    QTemporaryDir dir;
    const std::string serialOut = dir.path().toStdString() + "/serial";
    const std::string pipelinedOut = dir.path().toStdString() + "/pipelined";
    const std::vector<std::string> grow = {"grow",    "--seed",  "5",        "--cycles",     "3,2,1,1,1,1", "--quiet",
                                           "--movie", "--codec", GetParam(), "--frame-size", "160x120"};
    // Both runs start from the same arguments and differ only in directory and thread count, so a
    // difference in the frames points to the threading.
    std::vector<std::string> serial = grow;
    serial.insert(serial.end(), {"--out", serialOut, "--movie-threads", "0"});
    std::vector<std::string> pipelined = grow;
    pipelined.insert(pipelined.end(), {"--out", pipelinedOut, "--movie-threads", "3"});
    ASSERT_EQ(0, cli(serial).status);
    ASSERT_EQ(0, cli(pipelined).status);

    const AviStreamInfo expected = probeAvi(serialOut + "/embryo.5.avi");
    const AviStreamInfo actual = probeAvi(pipelinedOut + "/embryo.5.avi");
    // A long movie gives three threads many chances to finish frames out of order; a few frames
    // would prove little.
    ASSERT_GT(expected.frames.size(), 100u);
    ASSERT_EQ(expected.frames.size(), actual.frames.size());
    EXPECT_EQ(expected.frameCount, actual.frameCount);
    for (std::size_t i = 0; i < expected.frames.size(); ++i)
        ASSERT_TRUE(expected.frames[i] == actual.frames[i]) << "frame " << i;
    // Same encoder, same frames in the same order: the files are the same bytes.
    EXPECT_TRUE(fileBytes(serialOut + "/embryo.5.avi") == fileBytes(pipelinedOut + "/embryo.5.avi"));
    // The grown shape must not depend on how its movie was recorded either.
    EXPECT_TRUE(fileBytes(serialOut + "/embryo.5.obj") == fileBytes(pipelinedOut + "/embryo.5.obj"));
}

// FFV1 is lossless however its encoder cuts and threads the pictures: its movie decodes to the
// uncompressed movie's frames.
TEST(CliLosslessMovie, Ffv1DecodesToTheRawFrames)
{
    QTemporaryDir dir;
    std::vector<AviStreamInfo> movies;
    // The order matters below: movies[0] is the uncompressed movie, movies[1] the FFV1 one.
    for (const std::string codec : {"raw", "ffv1"}) {
        const std::string out = dir.path().toStdString() + "/" + codec;
        ASSERT_EQ(0, cli({"grow", "--seed", "5", "--cycles", "3,2,1,1,1,1", "--quiet", "--movie", "--codec", codec,
                          "--frame-size", "160x120", "--out", out})
                         .status);
        movies.push_back(probeAvi(out + "/embryo.5.avi"));
    }
    ASSERT_GT(movies[0].frames.size(), 100u);
    ASSERT_EQ(movies[0].frames.size(), movies[1].frames.size());
    // Comparing inside ASSERT_TRUE reports the frame's number on failure without printing its
    // pixel bytes.
    for (std::size_t i = 0; i < movies[0].frames.size(); ++i)
        ASSERT_TRUE(movies[0].frames[i] == movies[1].frames[i]) << "frame " << i;
}

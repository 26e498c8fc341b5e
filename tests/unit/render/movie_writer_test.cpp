// The movie writer: frame format, the AVI it writes with each codec read back through FFmpeg,
// reuse of the compression options, and failures that leave no movie behind.
#include "AviProbe.h"

#include "render/AviEncoder.h"
#include "render/MovieWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {
// Both sizes are multiples of four, so setFrameFormat keeps them as they are and a testFrame
// buffer of 320 * 240 * 3 = 230400 bytes fits the format exactly.
constexpr int movieWidth = 320;
constexpr int movieHeight = 240;

// A bottom-up BGR frame: a red square at the picture's top left, a blue bar along its bottom,
// black elsewhere.
std::vector<unsigned char> testFrame()
{
    std::vector<unsigned char> frame(static_cast<std::size_t>(movieWidth) * movieHeight * 3);
    for (int y = 0; y < movieHeight; ++y)
        for (int x = 0; x < movieWidth; ++x) {
            unsigned char* p = &frame[(static_cast<std::size_t>(y) * movieWidth + x) * 3];
            // Turns the bottom-up row into a distance from the top: y = 239 gives 0 and y = 0
            // gives 239. The red square thus fills rows 160 to 239 of the buffer, and the blue bar
            // rows 0 to 39.
            const int fromTop = movieHeight - 1 - y;
            if (fromTop < 80 && x < 80)
                p[2] = 255;
            if (fromTop >= movieHeight - 40)
                p[0] = 255;
        }
    return frame;
}

// Pixel of a top-down RGB frame.
bool looksLike(const std::vector<unsigned char>& rgb, int x, int y, int r, int g, int b)
{
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * movieWidth + x) * 3];
    // The margin of 12 per channel absorbs the losses of the lossy codecs. The index above uses
    // movieWidth, so this works only for frames of that width.
    return std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12;
}

// Stands in for the user's choice: it gives the same answer every time and counts how often it was
// asked, which shows whether a recording reused the earlier options.
class FixedChooser : public CompressionChooser {
public:
    explicit FixedChooser(CompressionOptions options, bool accept = true) : options_(options), accept_(accept) {}
    bool chooseCompression(CompressionOptions& options) override
    {
        ++asked;
        // Options left over from an earlier recording would fail here, so the writer has to reset
        // them before it asks.
        EXPECT_EQ(MovieCodec::raw, options.codec) << "options arrive cleared";
        EXPECT_EQ(0, options.quality) << "options arrive cleared";
        // The options are filled in even when the choice is refused; the writer must go by the
        // returned value and not by what it finds in them.
        options = options_;
        return accept_;
    }
    int asked = 0;

private:
    CompressionOptions options_;
    bool accept_;
};

// Each test gets a temporary folder of its own, so the lists of files hold only what that test
// left behind. The folder is removed with the fixture, after the writers local to the test body
// are gone.
class MovieFolder : public ::testing::Test {
protected:
    std::string pathOf(const std::string& name) const
    {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files); }

    // Records frames into name with the writer's options reused or chosen.
    int record(MovieWriter& writer, const std::string& name, int frames, int reuseOptions)
    {
        writer.setFrameFormat(movieWidth, movieHeight);
        writer.fileName = pathOf(name);
        // The status is kept, but a failed or cancelled open does not end the recording: the
        // frames and the close still follow, which lets tests see that such a writer drops them.
        // The caller gets the status of open.
        const int status = writer.open(reuseOptions);
        const std::vector<unsigned char> frame = testFrame();
        for (int i = 0; i < frames; ++i)
            writer.writeFrame(frame);
        writer.close();
        return status;
    }

private:
    QTemporaryDir dir_;
};
} // namespace

TEST(MovieFrameFormat, ClientAreaIsRoundedDownToMultiplesOfFour)
{
    // In the first case 803 becomes 800 and 605 becomes 604, and the image takes 800 * 604 * 3 =
    // 1449600 bytes. A width of 3 rounds down to 0, which leaves an image of 0 bytes.
    const struct {
        int clientWidth, clientHeight, width, height;
        uint32_t sizeImage;
    } cases[] = {
        {803, 605, 800, 604, 1449600},
        {800, 600, 800, 600, 1440000},
        {4, 7, 4, 4, 48},
        {3, 100, 0, 100, 0},
    };
    for (const auto& c : cases) {
        MovieWriter writer;
        writer.setFrameFormat(c.clientWidth, c.clientHeight);
        EXPECT_EQ(c.width, writer.frameFormat.width);
        EXPECT_EQ(c.height, writer.frameFormat.height);
        EXPECT_EQ(c.sizeImage, writer.frameFormat.sizeImage);
        // These fields do not depend on the client area and must be the same in every case, even
        // when the width is 0.
        EXPECT_EQ(40u, writer.frameFormat.size);
        EXPECT_EQ(1, writer.frameFormat.planes);
        EXPECT_EQ(24, writer.frameFormat.bitCount);
        EXPECT_EQ(0u, writer.frameFormat.compression);
    }
}

TEST(MovieFileName, DefaultsAndExtension)
{
    MovieWriter writer;
    EXPECT_EQ("Untitled.avi", writer.fileName);
    EXPECT_EQ(30, writer.frameRate);
    // The ".42" is part of the name and not an extension to be replaced, so ".avi" goes after it.
    writer.fileName = "/tmp/movies/embryo.42";
    writer.appendExtension();
    EXPECT_EQ("/tmp/movies/embryo.42.avi", writer.fileName);
}

// Joins the temporary folder with a codec parameter; each TEST_P of this class runs once for every
// codec in the instantiation further down.
class MovieCodecs : public MovieFolder, public ::testing::WithParamInterface<MovieCodec> {};

TEST_P(MovieCodecs, OneUprightStreamAtThirtyFramesASecond)
{
    FixedChooser chooser({GetParam(), 0});
    MovieWriter writer;
    writer.setCompressionChooser(&chooser);
    ASSERT_EQ(0, record(writer, "embryo.7.avi", 12, 0)) << writer.lastError;
    EXPECT_EQ("Ok", writer.lastError);
    EXPECT_EQ(12, writer.frameIndex);
    // An exact list, so a temporary file left beside the movie fails the test too.
    EXPECT_EQ(QStringList{"embryo.7.avi"}, files());

    const AviStreamInfo info = probeAvi(pathOf("embryo.7.avi"));
    EXPECT_EQ(1, info.videoStreams);
    EXPECT_EQ(0, info.otherStreams);
    EXPECT_EQ(30, info.rateNumerator);
    EXPECT_EQ(1, info.rateDenominator);
    EXPECT_EQ(12, info.frameCount);
    EXPECT_EQ(movieWidth, info.width);
    EXPECT_EQ(movieHeight, info.height);
    // Must be fatal, as front and back of an empty list are undefined.
    ASSERT_EQ(12u, info.frames.size());
    for (const std::vector<unsigned char>& frame : {info.frames.front(), info.frames.back()}) {
        // The three points lie in the red square, the blue bar and the black area. In an
        // upside-down movie the point (20, 20) would fall into the blue bar, so orientation is
        // tested along with colour.
        EXPECT_TRUE(looksLike(frame, 20, 20, 255, 0, 0)) << info.codec;
        EXPECT_TRUE(looksLike(frame, 160, movieHeight - 10, 0, 0, 255)) << info.codec;
        EXPECT_TRUE(looksLike(frame, 200, 100, 0, 0, 0)) << info.codec;
    }
}

namespace {
// Bottom-up pictures as the offscreen renderer reads them back, with the room the converter may
// read past them: uniform noise (the chroma filters' hardest case), a dark picture with bright
// patches (what a growth looks like) and smooth ramps, every fourth byte random.
std::vector<std::vector<unsigned char>> renderedPictures(int width, int height, int count)
{
    // The seed is fixed and the standard defines this generator's sequence, so every run makes the
    // same pictures.
    std::mt19937 random(17);
    std::vector<std::vector<unsigned char>> pictures;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    for (int n = 0; n < count; ++n) {
        std::vector<unsigned char> picture(pixels * 4 + MovieWriter::pictureRoom);
        for (std::size_t i = 0; i < pixels; ++i) {
            unsigned char* p = &picture[i * 4];
            const int x = static_cast<int>(i % width);
            const int y = static_cast<int>(i / width);
            for (int c = 0; c < 4; ++c) {
                const int noise = static_cast<int>(random() & 255u);
                // The kinds of picture alternate with the frame number, so 18 frames hold six of
                // each and 9 frames three of each.
                switch (n % 3) {
                case 0:
                    p[c] = static_cast<unsigned char>(noise);
                    break;
                case 1:
                    // Blocks 7 pixels wide and 5 high are noisy where the sum divides by four, and
                    // black elsewhere. In frame 1 the block at x = 0, y = 0 gives 1 and stays
                    // black, while the one at x = 21 gives 3 + 0 + 1 = 4 and is noisy. Adding n
                    // moves the patches from frame to frame.
                    p[c] = static_cast<unsigned char>((x / 7 + y / 5 + n) % 4 == 0 ? noise : 0);
                    break;
                default:
                    // Each channel climbs at its own slope and wraps at 256. For x = 10, y = 20
                    // and n = 2, channel 0 is 10 + 60 + 22 = 92.
                    p[c] = static_cast<unsigned char>((x * (c + 1) + y * (3 - c) + n * 11) % 256);
                }
            }
            // Overwrites whatever the switch put in the fourth byte. Since blueGreenRed leaves
            // that byte out, a converter that let it influence the colours would produce a
            // different movie.
            p[3] = static_cast<unsigned char>(random() & 255u);
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// The same picture in writeFrame's layout: blue, green, red, rows bottom-up as they were.
std::vector<unsigned char> blueGreenRed(const std::vector<unsigned char>& picture, std::size_t pixels)
{
    // Sized by the pixel count and not by the picture, so the extra room at the picture's end is
    // left behind.
    std::vector<unsigned char> frame(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        frame[i * 3] = picture[i * 4 + 2];
        frame[i * 3 + 1] = picture[i * 4 + 1];
        frame[i * 3 + 2] = picture[i * 4];
    }
    return frame;
}

// A file that cannot be read gives an empty array, and two of those compare equal; the tests
// therefore check that the expected movie has content first.
QByteArray fileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Pictures converted as rendered (by the movie's rendering threads) make the very movie that the
// same pixels make as blue, green, red frames, the straightforward recording.
TEST_P(MovieCodecs, RenderedPicturesMakeTheMovieOfTheirFrames)
{
    // The second size is a multiple of four but not of sixteen (204 = 12 * 16 + 12, 148 = 9 * 16 +
    // 4), so codecs that work in blocks of 16 meet partly filled blocks at the edges.
    const struct {
        int width, height, frames;
    } sizes[] = {{320, 240, 18}, {204, 148, 9}};
    for (const auto& size : sizes) {
        const std::size_t pixels = static_cast<std::size_t>(size.width) * size.height;
        const auto pictures = renderedPictures(size.width, size.height, size.frames);
        FixedChooser chooser({GetParam(), 0});
        MovieWriter framesWriter;
        MovieWriter picturesWriter;
        for (MovieWriter* writer : {&framesWriter, &picturesWriter}) {
            writer->setCompressionChooser(&chooser);
            writer->setFrameFormat(size.width, size.height);
            writer->fileName = pathOf(writer == &framesWriter ? "frames.avi" : "pictures.avi");
            ASSERT_EQ(0, writer->open(0)) << writer->lastError;
        }
        // Two frames in turn, as the pipeline's slots reuse theirs.
        AviFrame prepared[2];
        for (std::size_t n = 0; n < pictures.size(); ++n) {
            framesWriter.writeFrame(blueGreenRed(pictures[n], pixels));
            // The size passed includes the room past the pixels; without it the picture would be
            // refused.
            ASSERT_EQ(0, picturesWriter.prepareFrame(pictures[n].data(), pictures[n].size(), prepared[n % 2]));
            picturesWriter.writePreparedFrame(prepared[n % 2]);
        }
        // Both movies are closed before their bytes are read, because a movie gets its file name
        // only on closing.
        ASSERT_EQ(0, framesWriter.close()) << framesWriter.lastError;
        ASSERT_EQ(0, picturesWriter.close()) << picturesWriter.lastError;
        const QByteArray expected = fileBytes(pathOf("frames.avi"));
        ASSERT_GT(expected.size(), 0);
        // Whole files are compared, so headers and index must agree as well as the coded frames.
        // Comparing inside EXPECT_TRUE keeps a failure from printing both movies.
        EXPECT_TRUE(expected == fileBytes(pathOf("pictures.avi"))) << size.width << " x " << size.height;
    }
}

// However many threads the encoder codes frames on, the movie is the one a single thread writes:
// the same packets, in the same order, none held back at the end. Frames are prepared into a few
// reused frames ahead of the writing, as the pipeline's slots are.
TEST_P(MovieCodecs, EncoderThreadsLeaveTheMovieAsOneThreadWritesIt)
{
    constexpr int width = 320;
    constexpr int height = 240;
    const auto pictures = renderedPictures(width, height, 23);
    // Every call uses a new writer, chooser and set of frames, so the movies differ only in the
    // thread count and the file name. The count is set before open.
    const auto movieOn = [&](int threads) {
        FixedChooser chooser({GetParam(), 0});
        MovieWriter writer;
        writer.setCompressionChooser(&chooser);
        writer.setFrameFormat(width, height);
        writer.encoderThreads = threads;
        writer.fileName = pathOf("threads" + std::to_string(threads) + ".avi");
        EXPECT_EQ(0, writer.open(0)) << writer.lastError;
        AviFrame prepared[3];
        for (std::size_t n = 0; n < pictures.size(); ++n) {
            // With three frames in rotation, picture 3 is prepared into the frame that carried
            // picture 0. An encoder thread still reading that frame after the writer had let go of
            // it would change the movie's bytes.
            EXPECT_EQ(0, writer.prepareFrame(pictures[n].data(), pictures[n].size(), prepared[n % 3]));
            writer.writePreparedFrame(prepared[n % 3]);
        }
        EXPECT_EQ(0, writer.close()) << writer.lastError;
        return fileBytes(writer.fileName);
    };
    const QByteArray oneThread = movieOn(1);
    ASSERT_GT(oneThread.size(), 0);
    // Checks the reference itself: a single-thread movie that lacked its last frames would
    // otherwise be matched by others lacking the same ones.
    EXPECT_EQ(static_cast<int>(pictures.size()), probeAvi(pathOf("threads1.avi")).frameCount);
    for (const int threads : {2, 3, 4, 7})
        EXPECT_TRUE(oneThread == movieOn(threads)) << threads << " threads";
}

// A picture without the room past it is refused, not read beyond its end.
TEST_F(MovieFolder, PicturesWithoutTheirRoomAreRefused)
{
    MovieWriter writer;
    writer.setFrameFormat(movieWidth, movieHeight);
    writer.fileName = pathOf("short.avi");
    ASSERT_EQ(0, writer.open(0));
    // Exactly 320 * 240 * 4 = 307200 bytes, all the pixels but none of the pictureRoom bytes. The
    // refusal shows as a negative status.
    const std::vector<unsigned char> picture(static_cast<std::size_t>(movieWidth) * movieHeight * 4);
    AviFrame prepared;
    EXPECT_GT(0, writer.prepareFrame(picture.data(), picture.size(), prepared));
    writer.discard();
}

// The last argument makes the codec's name the suffix of each test name; GoogleTest needs these
// suffixes to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllCodecs, MovieCodecs,
                         ::testing::Values(MovieCodec::raw, MovieCodec::mjpeg, MovieCodec::mpeg4, MovieCodec::ffv1,
                                           MovieCodec::h264),
                         [](const auto& info) { return std::string(movieCodecName(info.param)); });

TEST_F(MovieFolder, OptionsAreChosenOnceAndReused)
{
    FixedChooser chooser({MovieCodec::mjpeg, 60});
    MovieWriter writer;
    writer.setCompressionChooser(&chooser);
    ASSERT_EQ(0, record(writer, "embryo.1.avi", 2, 0));
    // Passing 1 makes open take the options stored by the first recording, so the chooser's count
    // stays at 1.
    ASSERT_EQ(0, record(writer, "embryo.2.avi", 2, 1));
    ASSERT_EQ(0, record(writer, "embryo.3.avi", 2, 1));
    EXPECT_EQ(1, chooser.asked);
    EXPECT_EQ(MovieCodec::mjpeg, writer.compressionOptions.codec);
    EXPECT_EQ(60, writer.compressionOptions.quality);
    for (const char* name : {"embryo.1.avi", "embryo.2.avi", "embryo.3.avi"})
        EXPECT_EQ("mjpeg", probeAvi(pathOf(name)).codec) << name;
}

TEST_F(MovieFolder, WithoutAChooserFramesAreUncompressed)
{
    MovieWriter writer;
    // Set beforehand to show that they do not survive: open(0) without a chooser falls back to raw
    // frames instead of keeping ffv1.
    writer.compressionOptions = {MovieCodec::ffv1, 0};
    ASSERT_EQ(0, record(writer, "embryo.1.avi", 1, 0));
    EXPECT_EQ("rawvideo", probeAvi(pathOf("embryo.1.avi")).codec);
}

TEST_F(MovieFolder, CancelledChoiceOpensNothingAndDropsFrames)
{
    FixedChooser chooser({MovieCodec::mjpeg, 0}, false);
    MovieWriter writer;
    writer.setCompressionChooser(&chooser);
    // Cancelling gives the status 1 but is no error, so lastError still reads "Ok". The three
    // frames that record writes afterwards are not counted.
    EXPECT_EQ(1, record(writer, "embryo.1.avi", 3, 0));
    EXPECT_EQ("Ok", writer.lastError);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(0, writer.frameIndex);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(MovieFolder, FramesOfAWriterThatIsNotOpenAreDropped)
{
    MovieWriter writer;
    writer.setFrameFormat(movieWidth, movieHeight);
    writer.writeFrame(testFrame());
    EXPECT_EQ(0, writer.frameIndex);
    // Closing a writer that was never opened succeeds and creates no file.
    EXPECT_EQ(0, writer.close());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(MovieFolder, SecondRecordingReplacesTheFirst)
{
    MovieWriter writer;
    ASSERT_EQ(0, record(writer, "embryo.5.avi", 6, 0));
    ASSERT_EQ(0, record(writer, "embryo.5.avi", 2, 1));
    EXPECT_EQ(QStringList{"embryo.5.avi"}, files());
    // Two frames and not eight: the second recording takes the place of the first and is not
    // appended to it.
    EXPECT_EQ(2, probeAvi(pathOf("embryo.5.avi")).frameCount);
}

TEST_F(MovieFolder, MovieTakesItsNameOnlyWhenClosed)
{
    {
        // The writer goes out of scope without close, and its destructor must then remove the
        // unfinished movie, including any file under a temporary name.
        MovieWriter writer;
        writer.setFrameFormat(movieWidth, movieHeight);
        writer.fileName = pathOf("embryo.9.avi");
        ASSERT_EQ(0, writer.open(0));
        writer.writeFrame(testFrame());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(writer.fileName)));
    }
    EXPECT_TRUE(files().isEmpty()) << files().join(" ").toStdString();
}

TEST_F(MovieFolder, DiscardedMovieKeepsTheOlderFileOfItsName)
{
    MovieWriter writer;
    ASSERT_EQ(0, record(writer, "embryo.4.avi", 3, 0));
    writer.setFrameFormat(movieWidth, movieHeight);
    // The file name is still the one record set, so this second movie aims at the finished one.
    // Only a close would replace that file, which is why its three frames are still there after
    // discard.
    ASSERT_EQ(0, writer.open(1));
    writer.writeFrame(testFrame());
    writer.discard();
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(QStringList{"embryo.4.avi"}, files());
    EXPECT_EQ(3, probeAvi(pathOf("embryo.4.avi")).frameCount);
}

TEST_F(MovieFolder, FailedOpensReportThePartsTextAndLeaveNoFile)
{
    MovieWriter missingFolder;
    missingFolder.setFrameFormat(movieWidth, movieHeight);
    missingFolder.fileName = pathOf("missing/embryo.1.avi");
    EXPECT_NE(0, missingFolder.open(0));
    // Position 0 means the error starts with this text; more may follow it. The sentence about the
    // disk joins the file name with no space between, and the test holds the text to that.
    EXPECT_EQ(0u,
              missingFolder.lastError.find("AVI Engine failed to initialize. Check filename " + missingFolder.fileName +
                                           ".A disk error occurred while opening the file."))
        << missingFolder.lastError;

    MovieWriter noFrames;
    // 3 x 3 rounds down to 0 x 0, so there is no picture to make a stream of and open must fail.
    noFrames.setFrameFormat(3, 3);
    noFrames.fileName = pathOf("embryo.2.avi");
    EXPECT_NE(0, noFrames.open(0));
    EXPECT_EQ("AVI Stream creation failed. Check Bitmap info.", noFrames.lastError);
    EXPECT_FALSE(noFrames.isOpen());
    // The writer is not open after the failure, so this frame is dropped and the close that
    // follows still returns 0.
    noFrames.writeFrame(std::vector<unsigned char>(100));
    EXPECT_EQ(0, noFrames.close());
    EXPECT_TRUE(files().isEmpty());
}

// The own conversion of rendered pictures into full-range YUV 4:2:0 against FFmpeg's scaler,
// byte for byte, and the movie encoder's check that chooses between the two.
#include "render/AviEncoder.h"
#include "render/FullRangeYuvConversion.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {
enum class Picture { randomBytes, smooth, saturated, ramps, flat };

const char* nameOf(Picture kind)
{
    switch (kind) {
    case Picture::randomBytes:
        return "random bytes";
    case Picture::smooth:
        return "smooth";
    case Picture::saturated:
        return "saturated";
    case Picture::ramps:
        return "ramps";
    case Picture::flat:
        return "flat white";
    }
    return "";
}

// A bottom-up picture of red, green, blue and unused bytes, as the renderer reads it back.
std::vector<unsigned char> picture(int width, int height, Picture kind, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> pixels(4 * static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                int v = 0;
                switch (kind) {
                case Picture::randomBytes:
                    v = static_cast<int>(random() & 255u);
                    break;
                case Picture::smooth:
                    v = static_cast<int>(127.5 + 127.5 * std::sin(x * 0.05 + y * 0.03 + c));
                    break;
                case Picture::saturated:
                    v = (random() & 1u) ? 255 : 0;
                    break;
                case Picture::ramps:
                    v = (x * 7 + y * 3 + c * 50) & 255;
                    break;
                case Picture::flat:
                    v = 255;
                    break;
                }
                pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c] = static_cast<unsigned char>(v);
            }
    return pixels;
}

// An owned YUV 4:2:0 frame with the padded rows FFmpeg gives.
class Frame {
public:
    Frame(int width, int height) : frame_(av_frame_alloc())
    {
        frame_->format = AV_PIX_FMT_YUVJ420P;
        frame_->width = width;
        frame_->height = height;
        if (av_frame_get_buffer(frame_, 0) < 0)
            ADD_FAILURE() << "no frame buffer";
    }
    ~Frame() { av_frame_free(&frame_); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    AVFrame* get() const { return frame_; }
    YuvPlanes planes() const
    {
        return {{frame_->data[0], frame_->data[1], frame_->data[2]},
                {frame_->linesize[0], frame_->linesize[1], frame_->linesize[2]}};
    }
    // "" when every pixel of the three planes equals other's, else where the first differs.
    std::string firstDifference(const Frame& other) const
    {
        for (int plane = 0; plane < 3; ++plane) {
            const int w = plane == 0 ? frame_->width : frame_->width / 2;
            const int h = plane == 0 ? frame_->height : frame_->height / 2;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int a = frame_->data[plane][static_cast<std::size_t>(frame_->linesize[plane]) * y + x];
                    const AVFrame* o = other.frame_;
                    const int b = o->data[plane][static_cast<std::size_t>(o->linesize[plane]) * y + x];
                    if (a != b)
                        return "plane " + std::to_string(plane) + " (" + std::to_string(x) + ", " + std::to_string(y) +
                               "): " + std::to_string(a) + " against " + std::to_string(b);
                }
        }
        return "";
    }

private:
    AVFrame* frame_;
};

// The scaler's frame from the picture as the encoder hands it over: the last row first.
void scalerConvert(const std::vector<unsigned char>& pixels, int width, int height, const Frame& out)
{
    av_log_set_level(AV_LOG_ERROR); // the scaler's remark on the YUVJ format name
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_RGB0, width, height, AV_PIX_FMT_YUVJ420P,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, scaler);
    const std::size_t inRow = 4 * static_cast<std::size_t>(width);
    const uint8_t* rows[4] = {pixels.data() + inRow * (height - 1), nullptr, nullptr, nullptr};
    const int strides[4] = {-static_cast<int>(inRow), 0, 0, 0};
    sws_scale(scaler, rows, strides, 0, height, out.get()->data, out.get()->linesize);
    sws_freeContext(scaler);
}

const Picture allKinds[] = {Picture::randomBytes, Picture::smooth, Picture::saturated, Picture::ramps,
                            Picture::flat};

// Sizes of the movie's frames (multiples of 4): the smallest, short and narrow ones where the
// chroma filter has fewer taps or the lanes leave a tail, and the usual ones.
const struct {
    int width, height;
} sizes[] = {{4, 4}, {8, 8}, {12, 8}, {16, 12}, {640, 4}, {8, 480}, {100, 36}, {320, 240}, {640, 480}, {644, 484},
             {1280, 720}};
} // namespace

TEST(FullRangeYuvConversion, GivesTheScalersBytesForEverySizeAndPicture)
{
    for (const auto& size : sizes) {
        FullRangeYuvConversion conversion(size.width, size.height);
        for (Picture kind : allKinds) {
            const auto pixels = picture(size.width, size.height, kind, 5);
            Frame theirs(size.width, size.height);
            Frame lanes(size.width, size.height);
            Frame reference(size.width, size.height);
            scalerConvert(pixels, size.width, size.height, theirs);
            conversion.convert(pixels.data(), lanes.planes());
            conversion.convertReference(pixels.data(), reference.planes());
            EXPECT_EQ("", lanes.firstDifference(theirs)) << size.width << " x " << size.height << ", " << nameOf(kind);
            EXPECT_EQ("", reference.firstDifference(theirs))
                << "reference, " << size.width << " x " << size.height << ", " << nameOf(kind);
        }
    }
}

// The lanes against the reference over many random pictures of the movie's size, one object
// converting them in turn as an encoder's frame does.
TEST(FullRangeYuvConversion, LanesEqualTheReferenceOverManyPictures)
{
    for (const auto& size : {sizes[8], sizes[9]}) {
        FullRangeYuvConversion conversion(size.width, size.height);
        Frame lanes(size.width, size.height);
        Frame reference(size.width, size.height);
        for (unsigned seed = 0; seed < 12; ++seed) {
            const auto pixels = picture(size.width, size.height, seed % 2 ? Picture::saturated : Picture::randomBytes, seed);
            conversion.convert(pixels.data(), lanes.planes());
            conversion.convertReference(pixels.data(), reference.planes());
            ASSERT_EQ("", lanes.firstDifference(reference)) << size.width << " x " << size.height << ", seed " << seed;
        }
    }
}

namespace {
QByteArray mjpegMovie(const std::string& path, bool perturbCheck, bool& ownConversion)
{
    constexpr int width = 96;
    constexpr int height = 64;
    AviEncoder encoder;
    if (perturbCheck)
        encoder.perturbOwnConversionCheck();
    EXPECT_EQ(0, encoder.openFile(path));
    EXPECT_EQ(0, encoder.createStream(width, height, 30));
    EXPECT_EQ(0, encoder.openCompressor({MovieCodec::mjpeg, 0}, 1));
    EXPECT_EQ(0, encoder.writeHeader());
    ownConversion = encoder.convertsOnItsOwn();
    AviFrame frame;
    for (unsigned n = 0; n < 4; ++n) {
        auto pixels = picture(width, height, allKinds[n], n);
        pixels.resize(pixels.size() + 64); // the room past the picture the scaler may read
        EXPECT_EQ(0, encoder.prepareFrame(pixels.data(), frame));
        EXPECT_EQ(0, encoder.writePrepared(frame));
    }
    EXPECT_EQ(0, encoder.finish());
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The encoder converts with its own conversion only when the check found the scaler's bytes;
// when the check sees one byte differ, the scaler converts, and the movie is the same.
TEST(FullRangeYuvConversion, EncoderFallsBackToTheScalerWhenTheCheckDiffers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    bool own = false;
    const QByteArray checked = mjpegMovie(dir.filePath("own.avi").toStdString(), false, own);
    EXPECT_TRUE(own);
    const QByteArray fallenBack = mjpegMovie(dir.filePath("scaler.avi").toStdString(), true, own);
    EXPECT_FALSE(own);
    ASSERT_GT(checked.size(), 0);
    EXPECT_TRUE(checked == fallenBack);

    AviEncoder other;
    ASSERT_EQ(0, other.openFile(dir.filePath("mpeg4.avi").toStdString()));
    ASSERT_EQ(0, other.createStream(96, 64, 30));
    ASSERT_EQ(0, other.openCompressor({MovieCodec::mpeg4, 0}, 1));
    EXPECT_FALSE(other.convertsOnItsOwn()) << "limited-range YUV stays with the scaler";
}

#include "render/AviEncoder.h"

#include "render/BgrRows.h"
#include "render/FullRangeYuvConversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {
struct EncoderChoice {
    const char* encoder;
    AVPixelFormat pixelFormat;
    // The converter gives the same picture from the renderer's red, green, blue and unused byte
    // as from blue, green, red bytes (tested over many random pictures), so a rendered picture
    // goes to it as it is; for the others it is first packed into blue, green, red bytes.
    bool convertsRgbx;
};

EncoderChoice encoderFor(MovieCodec codec)
{
    switch (codec) {
    case MovieCodec::mjpeg:
        return {"mjpeg", AV_PIX_FMT_YUVJ420P, true};
    case MovieCodec::mpeg4:
        // From blue, green, red bytes to YUV 4:2:0 the converter has a shortcut of its own, which
        // the other layout neither takes nor matches.
        return {"mpeg4", AV_PIX_FMT_YUV420P, false};
    case MovieCodec::ffv1:
        return {"ffv1", AV_PIX_FMT_BGR0, true}; // lossless RGB; YUV 4:2:0 would lose colour detail
    case MovieCodec::h264:
        return {"libx264", AV_PIX_FMT_YUV420P, false};
    case MovieCodec::raw:
        break;
    }
    return {"rawvideo", AV_PIX_FMT_BGR24, false};
}

// An FFV1 picture in 4 x 4 slices, encoded on 8 threads: seed 42's movie (640 x 480, 15 cores)
// took 8.5 s against 9.6 s on 4 threads and 9.2 s on 16, the same file every time.
constexpr int ffv1Slices = 16;
constexpr int ffv1Threads = 8;

// Quality 1 .. 100 onto the JPEG and MPEG-4 quantiser scale 31 .. 2; 0 keeps a good default.
int quantiserFor(int quality)
{
    if (quality <= 0)
        return 3;
    return 31 - (quality - 1) * 29 / 99;
}

// Quality 1 .. 100 onto x264's constant rate factor 50 .. 0; 0 keeps a good default.
int rateFactorFor(int quality)
{
    if (quality <= 0)
        return 20;
    return (100 - quality) * 51 / 100;
}

// Two fixed pictures, bottom-up red, green, blue, unused bytes: one of random bytes, one of
// smooth ramps that run into black and white and fully saturated colours.
std::vector<unsigned char> checkPicture(int width, int height, int kind)
{
    std::vector<unsigned char> picture(4 * static_cast<std::size_t>(width) * height);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const int x = static_cast<int>(i / 4 % static_cast<std::size_t>(width));
        const int y = static_cast<int>(i / 4 / static_cast<std::size_t>(width));
        const int channel = static_cast<int>(i % 4);
        state = state * 1664525u + 1013904223u;
        const int ramp = (x * (channel + 3) + y * (5 - channel)) % 512 - 128;
        picture[i] = static_cast<unsigned char>(kind == 0 ? state >> 24 : std::clamp(ramp, 0, 255));
    }
    return picture;
}

// True when the own conversion gives the scaler's bytes for width x height pictures, as
// prepareFrame hands them over (the last row first, a row up at every step). Another build of
// the scaler may round otherwise; then frames keep going through the scaler.
bool ownConversionAgrees(int width, int height, bool perturb)
{
    if (width < 4 || height < 4 || width % 2 != 0 || height % 2 != 0)
        return false;
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_RGB0, width, height, AV_PIX_FMT_YUVJ420P,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    AVFrame* theirs = av_frame_alloc();
    AVFrame* ours = av_frame_alloc();
    bool agree = scaler && theirs && ours;
    for (AVFrame* frame : {theirs, ours})
        if (agree) {
            frame->format = AV_PIX_FMT_YUVJ420P;
            frame->width = width;
            frame->height = height;
            agree = av_frame_get_buffer(frame, 0) >= 0;
        }
    FullRangeYuvConversion conversion(width, height);
    const std::size_t inRow = 4 * static_cast<std::size_t>(width);
    for (int kind = 0; kind < 2 && agree; ++kind) {
        const std::vector<unsigned char> picture = checkPicture(width, height, kind);
        const uint8_t* rows[4] = {picture.data() + inRow * (height - 1), nullptr, nullptr, nullptr};
        const int strides[4] = {-static_cast<int>(inRow), 0, 0, 0};
        sws_scale(scaler, rows, strides, 0, height, theirs->data, theirs->linesize);
        conversion.convert(picture.data(), YuvPlanes{{ours->data[0], ours->data[1], ours->data[2]},
                                                     {ours->linesize[0], ours->linesize[1], ours->linesize[2]}});
        if (perturb)
            ++ours->data[2][0];
        for (int plane = 0; plane < 3 && agree; ++plane) {
            const int planeWidth = plane == 0 ? width : width / 2;
            const int planeHeight = plane == 0 ? height : height / 2;
            for (int y = 0; y < planeHeight && agree; ++y)
                agree = std::memcmp(theirs->data[plane] + static_cast<std::size_t>(theirs->linesize[plane]) * y,
                                    ours->data[plane] + static_cast<std::size_t>(ours->linesize[plane]) * y,
                                    planeWidth) == 0;
        }
    }
    av_frame_free(&ours);
    av_frame_free(&theirs);
    sws_freeContext(scaler);
    return agree;
}
} // namespace

class AviEncoder::Streams {
public:
    ~Streams()
    {
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends frame (null to flush) and writes every packet the encoder has ready.
    int encode(const AVFrame* input)
    {
        int result = avcodec_send_frame(codec, input);
        while (result >= 0) {
            result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                break;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            result = av_interleaved_write_frame(format, packet);
        }
        return result;
    }

    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    // The frame writeFrame converts into.
    AviFrame own;
    AVPixelFormat pixelFormat = AV_PIX_FMT_BGR24;
    bool convertsRgbx = false;
    // Rendered pictures are converted by FullRangeYuvConversion: it gave the scaler's bytes.
    bool ownConversion = false;
    // Test hook: the check of the own conversion sees one byte changed.
    bool perturbOwnCheck = false;
    bool raw = false;
    int width = 0;
    int height = 0;
    int frameRate = 0;
    int64_t nextPts = 0;
};

class AviFrame::Buffers {
public:
    ~Buffers() { release(); }
    void release()
    {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&source);
        av_frame_free(&frame);
    }

    // Allocates the frame for width x height pictures in the stream's pixel format and the
    // converter from the given source layout, once; raw frames need neither.
    int allocate(int width, int height, AVPixelFormat pixelFormat, bool raw, AVPixelFormat sourceFormat);
    // The upright blue, green, red rows the converter takes when it cannot take the picture as
    // rendered, allocated once.
    int allocateSource(int width, int height);

    AVFrame* frame = nullptr;
    // Upright rows, in a buffer padded the way swscale's vector code wants it.
    AVFrame* source = nullptr;
    SwsContext* scaler = nullptr;
    AVPixelFormat scalerSource = AV_PIX_FMT_NONE;
    std::unique_ptr<FullRangeYuvConversion> ownConversion;
    // Raw frames: bottom-up blue, green, red rows.
    std::vector<unsigned char> rawPixels;
};

int AviFrame::Buffers::allocate(int width, int height, AVPixelFormat pixelFormat, bool raw, AVPixelFormat sourceFormat)
{
    if (frame && (raw || scalerSource == sourceFormat))
        return 0;
    if (!frame) {
        frame = av_frame_alloc();
        if (!frame)
            return AVERROR(ENOMEM);
        frame->format = raw ? AV_PIX_FMT_BGR24 : pixelFormat;
        frame->width = width;
        frame->height = height;
        if (raw)
            return 0; // raw frames point at rawPixels
        const int result = av_frame_get_buffer(frame, 0);
        if (result < 0) {
            av_frame_free(&frame);
            return result;
        }
    }
    sws_freeContext(scaler);
    scalerSource = AV_PIX_FMT_NONE;
    scaler = sws_getContext(width, height, sourceFormat, width, height, pixelFormat, SWS_BICUBIC, nullptr, nullptr,
                            nullptr);
    if (!scaler)
        return AVERROR(ENOMEM);
    scalerSource = sourceFormat;
    return 0;
}

int AviFrame::Buffers::allocateSource(int width, int height)
{
    if (source)
        return 0;
    source = av_frame_alloc();
    if (!source)
        return AVERROR(ENOMEM);
    source->format = AV_PIX_FMT_BGR24;
    source->width = width;
    source->height = height;
    const int result = av_frame_get_buffer(source, 0);
    if (result < 0)
        av_frame_free(&source);
    return result;
}

AviFrame::AviFrame() : buffers_(std::make_unique<Buffers>())
{
}
AviFrame::~AviFrame() = default;

AviEncoder::AviEncoder() : streams_(std::make_unique<Streams>())
{
    // Encoders such as x264 report statistics on stderr; only errors are of interest.
    av_log_set_level(AV_LOG_ERROR);
}

AviEncoder::~AviEncoder() = default;

int AviEncoder::openFile(const std::string& path)
{
    int result = avformat_alloc_output_context2(&streams_->format, nullptr, "avi", nullptr);
    if (result < 0)
        return result;
    // The "file:" protocol keeps a colon in the name from being read as another protocol.
    const std::string url = "file:" + path;
    return avio_open(&streams_->format->pb, url.c_str(), AVIO_FLAG_WRITE);
}

int AviEncoder::createStream(int width, int height, int frameRate)
{
    if (width <= 0 || height <= 0 || frameRate <= 0)
        return AVERROR(EINVAL);
    streams_->stream = avformat_new_stream(streams_->format, nullptr);
    if (!streams_->stream)
        return AVERROR(ENOMEM);
    streams_->stream->time_base = AVRational{1, frameRate};
    streams_->width = width;
    streams_->height = height;
    streams_->frameRate = frameRate;
    return 0;
}

int AviEncoder::openCompressor(const CompressionOptions& options, int frameThreads)
{
    Streams& s = *streams_;
    const EncoderChoice choice = encoderFor(options.codec);
    const AVCodec* encoder = avcodec_find_encoder_by_name(choice.encoder);
    if (!encoder)
        return AVERROR_ENCODER_NOT_FOUND;
    s.codec = avcodec_alloc_context3(encoder);
    if (!s.codec)
        return AVERROR(ENOMEM);
    s.raw = options.codec == MovieCodec::raw;
    s.codec->width = s.width;
    s.codec->height = s.height;
    s.codec->time_base = AVRational{1, s.frameRate};
    s.codec->framerate = AVRational{s.frameRate, 1};
    s.codec->gop_size = s.frameRate;
    // AVI carries no time stamps, so frames must leave the encoder in display order.
    s.codec->max_b_frames = 0;
    s.codec->pix_fmt = choice.pixelFormat;
    if (options.codec == MovieCodec::mjpeg || options.codec == MovieCodec::mpeg4) {
        s.codec->flags |= AV_CODEC_FLAG_QSCALE;
        s.codec->global_quality = FF_QP2LAMBDA * quantiserFor(options.quality);
    }
    if (options.codec == MovieCodec::mjpeg && frameThreads > 1) {
        // Every Motion JPEG frame is coded on its own at the one fixed quantiser, so frames
        // encoded at once on the encoder's threads give the packets one thread gives, in order.
        // (MPEG-4 predicts from the frame before and has no such threads.)
        s.codec->thread_count = frameThreads;
        s.codec->thread_type = FF_THREAD_FRAME;
    }
    if (options.codec == MovieCodec::h264) {
        av_opt_set(s.codec->priv_data, "preset", "veryfast", 0);
        av_opt_set_int(s.codec->priv_data, "crf", rateFactorFor(options.quality), 0);
    }
    if (options.codec == MovieCodec::ffv1) {
        // Lossless, so the picture is the same however it is cut: slices encoded on threads of
        // the encoder's own keep up with the rendering, one stream would not.
        s.codec->slices = ffv1Slices;
        s.codec->thread_count = ffv1Threads;
        s.codec->thread_type = FF_THREAD_SLICE;
    }
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    int result = avcodec_open2(s.codec, encoder, nullptr);
    if (result < 0)
        return result;
    result = avcodec_parameters_from_context(s.stream->codecpar, s.codec);
    if (result < 0)
        return result;
    if (s.raw)
        s.stream->codecpar->codec_tag = 0; // BI_RGB
    else if (options.codec == MovieCodec::mpeg4)
        s.stream->codecpar->codec_tag = MKTAG('X', 'V', 'I', 'D'); // the tag players know best

    s.packet = av_packet_alloc();
    if (!s.packet)
        return AVERROR(ENOMEM);
    s.pixelFormat = choice.pixelFormat;
    s.convertsRgbx = choice.convertsRgbx;
    s.ownConversion = s.pixelFormat == AV_PIX_FMT_YUVJ420P && ownConversionAgrees(s.width, s.height, s.perturbOwnCheck);
    return s.own.buffers_->allocate(s.width, s.height, s.pixelFormat, s.raw, AV_PIX_FMT_BGR24);
}

int AviEncoder::writeHeader()
{
    AVDictionary* muxerOptions = nullptr;
    // Raw frames are stored as given, bottom-up, with a positive height in the header: the
    // classic bottom-up bitmap every reader knows.
    if (streams_->raw)
        av_dict_set(&muxerOptions, "flipped_raw_rgb", "1", 0);
    const int result = avformat_write_header(streams_->format, &muxerOptions);
    av_dict_free(&muxerOptions);
    return result < 0 ? result : 0;
}

int AviEncoder::writeFrame(const unsigned char* bottomUpBgr)
{
    const Streams& s = *streams_;
    AviFrame::Buffers& b = *s.own.buffers_;
    const int rowBytes = 3 * s.width;
    if (s.raw) {
        b.rawPixels.assign(bottomUpBgr, bottomUpBgr + static_cast<std::size_t>(rowBytes) * s.height);
        b.frame->data[0] = b.rawPixels.data();
        b.frame->linesize[0] = rowBytes;
        return writePrepared(streams_->own);
    }
    int result = b.allocateSource(s.width, s.height);
    // The encoder may still hold a reference on the frame's buffers from its last use.
    if (result >= 0)
        result = av_frame_make_writable(b.frame);
    if (result < 0)
        return result;
    // Copying from the last row up turns the picture upright.
    for (int y = 0; y < s.height; ++y)
        std::memcpy(b.source->data[0] + static_cast<std::size_t>(b.source->linesize[0]) * y,
                    bottomUpBgr + static_cast<std::size_t>(rowBytes) * (s.height - 1 - y), rowBytes);
    sws_scale(b.scaler, b.source->data, b.source->linesize, 0, s.height, b.frame->data, b.frame->linesize);
    return writePrepared(streams_->own);
}

int AviEncoder::prepareFrame(const unsigned char* bottomUpRgbx, AviFrame& prepared) const
{
    const Streams& s = *streams_;
    AviFrame::Buffers& b = *prepared.buffers_;
    const bool direct = s.convertsRgbx;
    int result = b.allocate(s.width, s.height, s.pixelFormat, s.raw, direct ? AV_PIX_FMT_RGB0 : AV_PIX_FMT_BGR24);
    if (result < 0)
        return result;
    const std::size_t inRow = 4 * static_cast<std::size_t>(s.width);
    if (s.raw) {
        const std::size_t outRow = 3 * static_cast<std::size_t>(s.width);
        b.rawPixels.resize(outRow * s.height);
        for (int y = 0; y < s.height; ++y)
            packBgr(bottomUpRgbx + inRow * y, s.width, b.rawPixels.data() + outRow * y);
        b.frame->data[0] = b.rawPixels.data();
        b.frame->linesize[0] = static_cast<int>(outRow);
        return 0;
    }
    // The encoder may still hold a reference on the frame's buffers from its last use.
    result = av_frame_make_writable(b.frame);
    if (result < 0)
        return result;
    if (s.ownConversion) {
        if (!b.ownConversion)
            b.ownConversion = std::make_unique<FullRangeYuvConversion>(s.width, s.height);
        b.ownConversion->convert(bottomUpRgbx,
                                 YuvPlanes{{b.frame->data[0], b.frame->data[1], b.frame->data[2]},
                                           {b.frame->linesize[0], b.frame->linesize[1], b.frame->linesize[2]}});
        return 0;
    }
    if (direct) {
        // The last row first, a row up at every step: the converter reads the picture upright
        // where it lies.
        const uint8_t* rows[4] = {bottomUpRgbx + inRow * (s.height - 1), nullptr, nullptr, nullptr};
        const int strides[4] = {-static_cast<int>(inRow), 0, 0, 0};
        sws_scale(b.scaler, rows, strides, 0, s.height, b.frame->data, b.frame->linesize);
        return 0;
    }
    result = b.allocateSource(s.width, s.height);
    if (result < 0)
        return result;
    for (int y = 0; y < s.height; ++y)
        packBgr(bottomUpRgbx + inRow * (s.height - 1 - y), s.width,
                b.source->data[0] + static_cast<std::size_t>(b.source->linesize[0]) * y);
    sws_scale(b.scaler, b.source->data, b.source->linesize, 0, s.height, b.frame->data, b.frame->linesize);
    return 0;
}

void AviEncoder::perturbOwnConversionCheck()
{
    streams_->perturbOwnCheck = true;
}

bool AviEncoder::convertsOnItsOwn() const
{
    return streams_->ownConversion;
}

int AviEncoder::writePrepared(AviFrame& prepared)
{
    Streams& s = *streams_;
    AVFrame* frame = prepared.buffers_->frame;
    if (!frame)
        return AVERROR(EINVAL);
    frame->pts = s.nextPts++;
    return s.encode(frame);
}

int AviEncoder::finish()
{
    Streams& s = *streams_;
    int result = s.encode(nullptr);
    const int trailer = av_write_trailer(s.format);
    if (result >= 0)
        result = trailer;
    const int closed = avio_closep(&s.format->pb);
    if (result >= 0)
        result = closed;
    return result < 0 ? result : 0;
}

std::string AviEncoder::errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool AviEncoder::isMissingEncoder(int code)
{
    return code == AVERROR_ENCODER_NOT_FOUND;
}

bool AviEncoder::isOutOfMemory(int code)
{
    return code == AVERROR(ENOMEM);
}

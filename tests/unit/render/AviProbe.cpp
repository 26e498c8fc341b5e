/*
 * Opens a file with libavformat, copies the stream header into an AviStreamInfo and decodes the
 * video through libavcodec. Each packet of the chosen stream goes to the decoder, and every frame
 * that comes out passes to keepFrame(), which converts it to RGB and appends it to the result. A
 * file that cannot be opened gives the default values, and one without video gives only the stream
 * counts.
 */
#include "AviProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {
void keepFrame(AviStreamInfo& info, const AVFrame* frame)
{
    // Source and target sizes are equal, so only the pixel format changes and point sampling loses
    // nothing.
    SwsContext* toRgb =
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    const std::size_t size = static_cast<std::size_t>(frame->width) * frame->height * 3;
    // swscale's vector code may write a little past the last pixel.
    std::vector<unsigned char> rgb(size + 64);
    uint8_t* destination[1] = {rgb.data()};
    const int stride[1] = {3 * frame->width};
    sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, destination, stride);
    sws_freeContext(toRgb);
    // Drops the spare bytes again, so that a stored frame is exactly width * height * 3 bytes
    // long, with no padding between rows.
    rgb.resize(size);
    info.frames.push_back(std::move(rgb));
}
} // namespace

AviStreamInfo probeAvi(const std::string& path)
{
    AviStreamInfo info;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return info;
    avformat_find_stream_info(format, nullptr);
    int videoIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++info.videoStreams;
            // With several video streams, the last one is probed.
            videoIndex = static_cast<int>(i);
        } else {
            ++info.otherStreams;
        }
    }
    if (videoIndex < 0) {
        avformat_close_input(&format);
        return info;
    }
    AVStream* stream = format->streams[videoIndex];
    info.rateNumerator = stream->r_frame_rate.num;
    info.rateDenominator = stream->r_frame_rate.den;
    // The number the container states, or 0 if it gives none; the frames actually decoded are
    // counted by info.frames.
    info.frameCount = stream->nb_frames;
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    info.codec = decoder ? decoder->name : "?";

    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, stream->codecpar);
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may yield no frame or several, so the decoder is emptied after each.
    const auto drain = [&] {
        while (avcodec_receive_frame(codec, frame) == 0)
            keepFrame(info, frame);
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == videoIndex && avcodec_send_packet(codec, packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, which releases the frames it still
    // holds back.
    avcodec_send_packet(codec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return info;
}

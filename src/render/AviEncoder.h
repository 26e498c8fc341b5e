// One video stream encoded into an AVI file with FFmpeg. The only file that includes FFmpeg's
// headers is its implementation. Every operation returns 0 or FFmpeg's negative error code.
#pragma once

#include "render/CompressionOptions.h"

#include <memory>
#include <string>

// A frame made ready for the encoder: converted into the encoder's pixel format (raw frames:
// the picture's bytes in the stream's own layout). Converting into a frame that was written reuses its buffers.
class AviFrame {
public:
    AviFrame();
    ~AviFrame();
    AviFrame(const AviFrame&) = delete;
    AviFrame& operator=(const AviFrame&) = delete;

private:
    friend class AviEncoder;
    class Buffers;
    std::unique_ptr<Buffers> buffers_;
};

class AviEncoder {
public:
    AviEncoder();
    ~AviEncoder();
    AviEncoder(const AviEncoder&) = delete;
    AviEncoder& operator=(const AviEncoder&) = delete;

    // Creates (or truncates) the file at path, taken as a plain file name.
    int openFile(const std::string& path);
    // The video stream of width x height frames at frameRate frames a second.
    int createStream(int width, int height, int frameRate);
    // Opens the encoder the options name; AVERROR_ENCODER_NOT_FOUND when it is not installed.
    // Motion JPEG frames are encoded on up to frameThreads threads at once, with the same packets
    // as on one; the other codecs keep their own threading.
    int openCompressor(const CompressionOptions& options, int frameThreads);
    // Writes the file header; the stream takes frames afterwards.
    int writeHeader();
    // Encodes one frame: rows bottom-up, 3 bytes a pixel blue, green, red, no row padding.
    int writeFrame(const unsigned char* bottomUpBgr);
    // writeFrame in two halves, for a picture as the offscreen renderer reads it back (rows
    // bottom-up, 4 bytes a pixel red, green, blue and one that is not used, no row padding; the
    // converter may read up to 64 bytes past its end): the conversion, which several threads may
    // run at once (each on its own frame) once the compressor is open, and the encoding, in the
    // order of the movie. The movie is the same as writeFrame's from the same pixels.
    int prepareFrame(const unsigned char* bottomUpRgbx, AviFrame& frame) const;
    int writePrepared(AviFrame& frame);
    // True when prepareFrame converts with Kelmora's own conversion instead of FFmpeg's
    // scaler: openCompressor chose it after it gave the scaler's bytes for two test pictures of
    // the stream's size (mjpeg only).
    bool convertsOnItsOwn() const;
    // Test hook, before openCompressor: that check sees one byte of the own conversion changed.
    void perturbOwnConversionCheck();
    // Flushes the encoder, writes the index and closes the file.
    int finish();

    // FFmpeg's description of an error code.
    static std::string errorText(int code);
    // True when the code is FFmpeg's "encoder not found".
    static bool isMissingEncoder(int code);
    // True when the code stands for a lack of memory.
    static bool isOutOfMemory(int code);

private:
    class Streams;
    std::unique_ptr<Streams> streams_;
};

// The AVI movie of a growth run: the document's writer record, which sets the frame format,
// opens a file with one video stream, appends frames and closes it. The movie is written under a
// temporary name beside fileName and takes that name only when it is closed complete.
#pragma once

#include "render/CompressionOptions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AviEncoder;
class AviFrame;

// The format of every frame, laid out as the bitmap information header of the AVI stream format.
struct BitmapInfoHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

class MovieWriter {
public:
    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // A 24-bit bottom-up frame format for a view whose client area is width x height pixels,
    // both rounded down to a multiple of 4.
    void setFrameFormat(int clientWidth, int clientHeight);
    // fileName += ".avi".
    void appendExtension();
    // Asks the chooser for the compression options when reuseOptions is 0 (without a chooser
    // the cleared options, uncompressed frames, stand), otherwise keeps compressionOptions.
    // Returns 0 when the movie is open; otherwise a nonzero status with the reason in
    // lastError, and nothing is left on disk. A cancelled choice returns 1 with lastError "Ok".
    int open(int reuseOptions);
    // Appends one frame of frameFormat.sizeImage bytes (rows bottom-up, pixels blue, green,
    // red). Dropped when the movie is not open or the frame is too short.
    void writeFrame(const std::vector<unsigned char>& frame);
    // writeFrame in two halves, for frames rendered on other threads. prepareFrame converts a
    // picture as OffscreenRenderer::readBackRgbx reads it (4 bytes a pixel, followed by
    // pictureRoom bytes, which bytes counts) for the open movie's compressor into the frame
    // writeFrame would append for the same pixels; several threads may call it at once, each with
    // its own prepared frame; it returns 0, or a negative code when the movie is not open, the
    // picture is too short or the conversion failed (writeErrorText says why).
    // writePreparedFrame appends a prepared frame, from one thread, in the movie's order.
    int prepareFrame(const unsigned char* frame, std::size_t bytes, AviFrame& prepared) const;
    static std::string writeErrorText(int code);
    // The bytes past a picture that prepareFrame's converter may read.
    static constexpr std::size_t pictureRoom = 64;
    void writePreparedFrame(AviFrame& prepared);
    // Writes the movie's last frames and its index under the temporary name, so that the only
    // step left to close() is naming it. Returns 0, or a nonzero status with the reason in
    // lastError and the temporary file removed.
    int finish();
    // Finishes the movie (unless finish() did) and gives it its name. Returns 0 when a movie was
    // written; a movie whose frames or index could not be written is removed, with the reason in
    // lastError. Closing a writer that is neither open nor finished does nothing and returns 0.
    // compressionOptions stay for the next open.
    int close();
    // The reason the first frame that could not be written failed (e.g. "No space left on
    // device"); empty while every frame was written.
    std::string frameError() const;
    // Ends an open or finished movie without giving it its name: the file it would replace stays
    // as it was.
    void discard();
    bool isOpen() const { return encoder_ != nullptr; }

    // The chooser asked by open(0); not owned, may be null.
    void setCompressionChooser(CompressionChooser* chooser) { chooser_ = chooser; }

    std::string fileName = "Untitled.avi";
    int32_t frameRate = 30;
    // The threads a Motion JPEG movie's encoder codes frames on at once (the movie is the same on
    // any count); 1 codes each frame on the thread that appends it. Other codecs ignore it.
    int encoderThreads = defaultEncoderThreads;
    static constexpr int defaultEncoderThreads = 2;
    BitmapInfoHeader frameFormat;
    // "Ok" after a successful open, otherwise the failure; empty before the first open.
    std::string lastError;
    // Position of the next frame in the stream.
    int32_t frameIndex = 0;
    CompressionOptions compressionOptions;

private:
    // Fails the open: the text in lastError, the temporary file gone.
    int fail(int status, const std::string& text);

    std::unique_ptr<AviEncoder> encoder_;
    std::string temporaryName_;
    // finish() has written the whole movie under temporaryName_; close() names it.
    bool finished_ = false;
    int writeFailure_ = 0;
    CompressionChooser* chooser_ = nullptr;
};

/*
 * Writes a movie through an AviEncoder into a temporary file and renames it to fileName at the
 * end. setFrameFormat() has to come before open(), which hands the frame size and rate to the
 * encoder; frames are then appended whole or as prepared frames. A failed append is only
 * remembered, and finish() turns it into the movie's failure. An existing encoder_ means the movie
 * is open, finished_ means a complete file still waits for its name, and close() and discard() act
 * on these two.
 */
#include "render/MovieWriter.h"

#include "model/AtomicFile.h"
#include "render/AviEncoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

MovieWriter::MovieWriter() = default;

MovieWriter::~MovieWriter()
{
    // A movie still open when its document goes is incomplete: it never takes its name.
    discard();
}

void MovieWriter::discard()
{
    // After finish() the encoder is gone but the file still waits for its name, so either state
    // leaves something to remove. After close() neither holds, and the destructor touches no file.
    if (encoder_ || finished_) {
        encoder_.reset();
        finished_ = false;
        std::remove(temporaryName_.c_str());
    }
}

void MovieWriter::setFrameFormat(int clientWidth, int clientHeight)
{
    const int32_t width = (clientWidth / 4) * 4;
    const int32_t height = (clientHeight / 4) * 4;
    frameFormat = BitmapInfoHeader{};
    frameFormat.size = 40;
    frameFormat.width = width;
    frameFormat.height = height;
    frameFormat.planes = 1;
    frameFormat.bitCount = 24;
    frameFormat.compression = 0; // BI_RGB
    // Rows are padded to whole 4-byte words: a 101 x 50 view gives 100 x 48, (2400 + 31) / 32 = 75
    // words or 300 bytes a row, 14400 in all.
    frameFormat.sizeImage = static_cast<uint32_t>(((24 * width + 31) / 32) * 4 * height);
}

void MovieWriter::appendExtension()
{
    fileName += ".avi";
}

int MovieWriter::fail(int status, const std::string& text)
{
    lastError = text;
    encoder_.reset();
    std::remove(temporaryName_.c_str());
    return status;
}

int MovieWriter::open(int reuseOptions)
{
    if (encoder_ || finished_)
        close();
    lastError = "Ok";
    // The last movie's failure stays readable through frameError() until here; kept any longer, it
    // would fail the new movie in finish().
    writeFailure_ = 0;
    temporaryName_ = temporaryNameFor(fileName);
    encoder_ = std::make_unique<AviEncoder>();

    int result = encoder_->openFile(temporaryName_);
    if (result < 0) {
        const std::string reason = AviEncoder::isOutOfMemory(result)
                                       ? "The file could not be opened because of insufficient memory."
                                       : "A disk error occurred while opening the file.";
        return fail(result, "AVI Engine failed to initialize. Check filename " + fileName + "." + reason + " (" +
                                AviEncoder::errorText(result) + ")");
    }

    result = encoder_->createStream(frameFormat.width, frameFormat.height, frameRate);
    if (result < 0)
        return fail(result, "AVI Stream creation failed. Check Bitmap info.");

    if (reuseOptions == 0) {
        compressionOptions = CompressionOptions{};
        // The temporary file was opened before the question, so a cancelled choice also goes
        // through fail(), which removes it.
        if (chooser_ && !chooser_->chooseCompression(compressionOptions))
            return fail(1, "Ok");
    }

    result = encoder_->openCompressor(compressionOptions, encoderThreads);
    if (result < 0) {
        std::string text = "AVI Compressed Stream creation failed.";
        if (AviEncoder::isMissingEncoder(result))
            text += " A suitable compressor cannot be found.";
        else if (AviEncoder::isOutOfMemory(result))
            text += " There is not enough memory to complete the operation.";
        return fail(result, text + " (" + AviEncoder::errorText(result) + ")");
    }

    result = encoder_->writeHeader();
    if (result < 0)
        return fail(result, "AVI Compressed Stream format setting failed. (" + AviEncoder::errorText(result) + ")");

    frameIndex = 0;
    return 0;
}

void MovieWriter::writeFrame(const std::vector<unsigned char>& frame)
{
    // The encoder gets a bare pointer without a length, so a short frame has to be stopped here.
    if (!encoder_ || frame.size() < frameFormat.sizeImage)
        return;
    const int result = encoder_->writeFrame(frame.data());
    // Only the first failure is kept, and frameIndex advances even for a failed frame.
    if (result < 0 && writeFailure_ == 0)
        writeFailure_ = result;
    ++frameIndex;
}

int MovieWriter::prepareFrame(const unsigned char* frame, std::size_t bytes, AviFrame& prepared) const
{
    // For 100 x 48 this is 19200 + 64 = 19264 bytes.
    const std::size_t pictureBytes = 4 * static_cast<std::size_t>(frameFormat.width) * frameFormat.height + pictureRoom;
    if (!encoder_ || bytes < pictureBytes)
        return -EINVAL;
    return encoder_->prepareFrame(frame, prepared);
}

std::string MovieWriter::writeErrorText(int code)
{
    return "AVI Stream writing failed. (" + AviEncoder::errorText(code) + ")";
}

void MovieWriter::writePreparedFrame(AviFrame& prepared)
{
    if (!encoder_)
        return;
    const int result = encoder_->writePrepared(prepared);
    if (result < 0 && writeFailure_ == 0)
        writeFailure_ = result;
    ++frameIndex;
}

int MovieWriter::finish()
{
    if (!encoder_)
        return 0;
    int result = encoder_->finish();
    // An encoder failure takes precedence; otherwise one failed frame is enough to fail the whole
    // movie.
    if (result >= 0)
        result = writeFailure_;
    encoder_.reset();
    if (result < 0) {
        std::remove(temporaryName_.c_str());
        lastError = writeErrorText(result);
        return result;
    }
    finished_ = true;
    return 0;
}

int MovieWriter::close()
{
    const int result = finish();
    // finish() also returns 0 when nothing was open; finished_ tells that case apart.
    if (result != 0 || !finished_)
        return result;
    finished_ = false;
    if (std::rename(temporaryName_.c_str(), fileName.c_str()) != 0) {
        // Saved first, because remove() may change errno.
        const int error = errno;
        std::remove(temporaryName_.c_str());
        lastError = "AVI file could not be named " + fileName + ". (" + std::strerror(error) + ")";
        return error;
    }
    return 0;
}

std::string MovieWriter::frameError() const
{
    return writeFailure_ < 0 ? AviEncoder::errorText(writeFailure_) : std::string();
}

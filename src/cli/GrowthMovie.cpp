/*
 * Writes one growth to one movie file: the constructor opens the writer, captureFrame adds a frame
 * per call, finishFile waits for outstanding frames and completes the file, and commit closes it
 * and returns its name. The constructor also settles which of two paths the frames take: through
 * the renderers of pipeline_ when it is set, or through capture_ on the calling thread when it is
 * null. Both paths are built on the same writer_. Failures become TextError, so a caller has no
 * status to check.
 */
#include "GrowthMovie.h"

#include "GrowOptions.h"

#include "model/TextError.h"
#include "render/scene/GrowthFrameScene.h"

#include "runs/OutputNames.h"
#include <sys/statvfs.h>

namespace {
// A movie frame when the command line names no size: a common window size, multiples of 4.
constexpr int defaultFrameWidth = 640;
constexpr int defaultFrameHeight = 480;
} // namespace

// Answers the writer's question for compression options with the command line's choice.
class GrowthMovie::Chooser : public CompressionChooser {
public:
    explicit Chooser(const CompressionOptions& options) : options_(options) {}
    bool chooseCompression(CompressionOptions& options) override
    {
        options = options_;
        return true;
    }

private:
    CompressionOptions options_;
};

namespace {
CompressionOptions compressionFor(const GrowOptions& options)
{
    CompressionOptions compression;
    if (!movieCodecFromName(options.codec, compression.codec))
        throw TextError("unknown codec " + options.codec);
    // A negative quality, such as the default -1, is passed on as 0, so -1 and an explicit 0 ask
    // for the same thing.
    compression.quality = options.quality < 0 ? 0 : options.quality;
    return compression;
}
} // namespace

GrowthMovie::GrowthMovie(const GrowOptions& options, const std::string& folder, int seed)
    : chooser_(std::make_unique<Chooser>(compressionFor(options))),
      folder_(folder),
      raw_(options.codec == "raw"),
      capture_(writer_)
{
    // A size counts only when both sides are positive: 800 x 0 gives 640 x 480, not 800 x 480.
    const bool sized = options.frameWidth > 0 && options.frameHeight > 0;
    writer_.setFrameFormat(sized ? options.frameWidth : defaultFrameWidth,
                           sized ? options.frameHeight : defaultFrameHeight);
    writer_.frameRate = 30;
    writer_.fileName = folder + "/" + outputStem(seed);
    writer_.appendExtension();
    // The writer gets a bare pointer. It stays valid because chooser_ is declared before writer_
    // and is therefore destroyed after it.
    writer_.setCompressionChooser(chooser_.get());
    if (writer_.open(0) != 0)
        throw TextError(writer_.lastError);
    const int renderers = options.movieThreads >= 0 ? options.movieThreads : MoviePipeline::configuredRenderers();
    if (renderers != 0)
        pipeline_ = std::make_unique<MoviePipeline>(
            writer_, [] { return std::make_unique<GrowthFrameScene>(); }, renderers);
}

// Defined here because deleting through chooser_ needs the complete Chooser, which only this file
// has.
GrowthMovie::~GrowthMovie() = default;

std::string GrowthMovie::spaceWarning() const
{
    // A growth makes thousands of frames; below this many, a raw movie surely fills the disk.
    constexpr unsigned long long framesThatMustFit = 500;
    struct statvfs disk {};
    if (!raw_ || ::statvfs(folder_.c_str(), &disk) != 0)
        return std::string();
    const unsigned long long frameBytes = writer_.frameFormat.sizeImage;
    const unsigned long long freeBytes = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
    // With frames of 921600 bytes, for example, the warning appears below 460800000 free bytes and
    // speaks of 922 MB per thousand frames, rounded to the nearest megabyte.
    if (freeBytes >= framesThatMustFit * frameBytes)
        return std::string();
    const auto megabytes = [](unsigned long long bytes) { return std::to_string((bytes + 500000) / 1000000) + " MB"; };
    return "uncompressed " + std::to_string(writer_.frameFormat.width) + "x" +
           std::to_string(writer_.frameFormat.height) + " frames take about " + megabytes(frameBytes * 1000) +
           " per thousand frames, and " + folder_ + " has " + megabytes(freeBytes) + " free";
}

int GrowthMovie::coresKeptBusy() const
{
    return pipeline_ ? pipeline_->coresKeptBusy() : 0;
}

void GrowthMovie::showShape(embryos& embryo)
{
    capture_.showShape(embryo);
}

void GrowthMovie::captureFrame(embryos& embryo)
{
    if (pipeline_) {
        if (!pipeline_->submit(embryo))
            throw TextError(pipeline_->lastError());
        return;
    }
    if (!capture_.captureFrame(embryo, 1))
        throw TextError(capture_.lastError());
    // The capture can succeed while the writer holds an error of its own, so both are asked.
    const std::string frameError = writer_.frameError();
    if (!frameError.empty())
        throw TextError("cannot write " + writer_.fileName + ": " + frameError);
}

void GrowthMovie::finishFile()
{
    // The pipeline comes first: its renderers feed writer_, which may be finished only after their
    // last frame.
    if (pipeline_ && !pipeline_->finish())
        throw TextError(pipeline_->lastError());
    if (writer_.finish() != 0)
        throw TextError("cannot write " + writer_.fileName + ": " + writer_.lastError);
}

std::string GrowthMovie::commit()
{
    if (writer_.close() != 0)
        throw TextError("cannot write " + writer_.fileName + ": " + writer_.lastError);
    return writer_.fileName;
}

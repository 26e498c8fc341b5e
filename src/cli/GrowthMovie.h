// The movie of a growth on the command line: the growth document's scene without a window,
// the movie writer opened with the command line's compression options, one frame per capture.
#pragma once

#include "render/HeadlessFrameCapture.h"
#include "render/MoviePipeline.h"
#include "render/MovieWriter.h"

#include <memory>
#include <string>

struct GrowOptions;
class embryos;

class GrowthMovie {
public:
    // Opens folder/embryo.<seed>.avi with the codec, quality and frame size of the options;
    // raises TextError with the writer's report when it cannot be opened.
    GrowthMovie(const GrowOptions& options, const std::string& folder, int seed);
    ~GrowthMovie();

    // For uncompressed frames, when the movie's folder has room for fewer than a few hundred of
    // them: a warning with the size per thousand frames and the free space; otherwise "".
    std::string spaceWarning() const;
    // The cores the movie keeps busy beside the growth (MoviePipeline::coresKeptBusy); 0 when
    // the frames render on the growth's thread or on threads of this process.
    int coresKeptBusy() const;

    // Before the run: the ancestor's shape in the scene.
    void showShape(embryos& embryo);
    // After every growth step: one frame, rendered on the movie threads (or here, with
    // --movie-threads 0). Raises TextError, naming the movie when a frame could not be
    // written, once a frame failed, so that the run stops at the first frame the movie misses.
    void captureFrame(embryos& embryo);
    // After the last step: waits for the last frames and writes the rest of the movie under its
    // temporary name; raises
    // TextError naming the movie when that fails (the temporary file is gone then).
    void finishFile();
    // Gives the finished movie its name and returns its path; raises TextError when it cannot.
    // A movie that is never committed is removed, and an older movie of that name stays.
    std::string commit();

private:
    class Chooser;
    std::unique_ptr<Chooser> chooser_;
    std::string folder_;
    bool raw_ = false;
    MovieWriter writer_;
    HeadlessFrameCapture capture_;
    std::unique_ptr<MoviePipeline> pipeline_;
};

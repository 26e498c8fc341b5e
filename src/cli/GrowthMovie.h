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

    // Before the run: the ancestor's shape in the scene.
    void showShape(embryos& embryo);
    // After every growth step: one frame, rendered on the movie threads (or here, with
    // --movie-threads 0). Raises TextError once a frame could not be rendered, so that the movie
    // never misses a step.
    void captureFrame(embryos& embryo);
    // Waits for the last frames, closes the movie and returns its path; raises TextError when it
    // could not be completed. A movie that is not finished is removed.
    std::string finish();

private:
    class Chooser;
    std::unique_ptr<Chooser> chooser_;
    MovieWriter writer_;
    HeadlessFrameCapture capture_;
    std::unique_ptr<MoviePipeline> pipeline_;
};

// The status-bar progress bar of a scene composition: one step per embryo placed, and the
// window kept repainting in between, since the composition runs on the interface thread.
#pragma once

#include "compose/SceneComposition.h"

#include <memory>

class CProgressBar;

class SceneProgressBar : public CompositionProgress {
public:
    SceneProgressBar();
    ~SceneProgressBar() override;

    void begin(const std::string& text, int steps) override;
    void step() override;
    void end() override;

private:
    std::unique_ptr<CProgressBar> bar_;
};

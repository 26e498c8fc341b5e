// Whether a growth frame scene reproduces a document root, asked after every step of a recorded
// growth. The answer and the camera stay those of the last full check
// (GrowthFrameScene::reproduces) while the root's setting nodes, every child but the shape, are
// the same nodes and none of them has changed since; the shape, refilled at every step, is not
// looked at.
#pragma once

#include "render/scene/FrameSnapshot.h"

#include <Inventor/C/basic.h>

#include <utility>
#include <vector>

class SoNode;
class SoSeparator;

class ReproductionCheck {
public:
    bool reproduces(const SoSeparator& documentRoot, FrameCamera& camera);

private:
    // The setting nodes of the last full check, each with its node id then (a new id each time
    // it or a node below it changes).
    std::vector<std::pair<const SoNode*, SbUniqueId>> settings_;
    bool checked_ = false;
    bool reproduces_ = false;
    FrameCamera camera_;
};

/*
 * Avoids repeating the full scene comparison by matching the root's children, except the last,
 * against stored pairs of pointer and node id.
 */
#include "render/scene/ReproductionCheck.h"

#include "render/scene/GrowthFrameScene.h"

#include <Inventor/nodes/SoSeparator.h>

bool ReproductionCheck::reproduces(const SoSeparator& documentRoot, FrameCamera& camera)
{
    // An empty root gives -1, which matches no stored size, so the full check runs.
    const int settings = documentRoot.getNumChildren() - 1;
    bool unchanged = checked_ && settings == static_cast<int>(settings_.size());
    for (int i = 0; unchanged && i < settings; ++i) {
        const SoNode* node = documentRoot.getChild(i);
        unchanged = settings_[static_cast<std::size_t>(i)] == std::make_pair(node, node->getNodeId());
    }
    if (!unchanged) {
        reproduces_ = GrowthFrameScene::reproduces(documentRoot, camera_);
        checked_ = true;
        settings_.clear();
        for (int i = 0; i < settings; ++i) {
            const SoNode* node = documentRoot.getChild(i);
            settings_.emplace_back(node, node->getNodeId());
        }
    }
    // On a negative answer the caller's camera is left untouched.
    if (reproduces_)
        camera = camera_;
    return reproduces_;
}

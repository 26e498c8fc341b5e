// What an examiner view of a document root shows, built without a viewer: the root under a
// headlight, seen through the root's own camera with its near and far planes fitted to the scene.
#pragma once

class SbBox3f;
class SbViewportRegion;
class SbXfBox3f;
class SoPath;
class SoNode;
class SoSeparator;

class HeadlessView {
public:
    // Holds a reference on documentRoot for the view's lifetime.
    explicit HeadlessView(SoNode* documentRoot);
    ~HeadlessView();
    HeadlessView(const HeadlessView&) = delete;
    HeadlessView& operator=(const HeadlessView&) = delete;

    // Fits the near and far planes of the root's first camera to the bounding box of the root
    // as seen from that camera, the way the viewer's automatic clipping does, and returns the
    // graph to render. The camera's position and orientation stay as the scene set them.
    SoNode* prepare(const SbViewportRegion& viewport);
    // The same for a root whose bounding box the caller knows: the box of its shapes, in the
    // root's own space, as the bounding box action would find it.
    SoNode* prepare(const SbViewportRegion& viewport, const SbBox3f& rootBox);

private:
    SoNode* fitPlanes(const SbViewportRegion& viewport, const SoPath& cameraPath, SbXfBox3f box);

    SoNode* documentRoot_;
    SoSeparator* graph_;
};

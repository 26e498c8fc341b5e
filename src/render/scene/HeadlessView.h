// What an examiner view of a document root shows, built without a viewer: the root under a
// headlight, seen through the root's own camera with its near and far planes fitted to the scene.
#pragma once

class SbViewportRegion;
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

private:
    SoNode* documentRoot_;
    SoSeparator* graph_;
};

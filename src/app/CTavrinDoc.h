// The embryo document: the scene root its views show, with the viewing scene's setting nodes and
// the embryo's shape as the root's last child; the growth settings and the flags the command
// rules read. Never modified, so closing it never asks to save.
#pragma once

#include "platform/Document.h"
#include "render/scene/DocumentScene.h"
#include "runs/GrowthSettings.h"

class FrameStatusBar;
class SoSeparator;
class embryos;

class CTavrinDoc : public Document {
    Q_OBJECT
public:
    CTavrinDoc();
    ~CTavrinDoc() override;

    bool onNewDocument() override;
    bool onOpenDocument(const QString& path) override;

    SoSeparator* root() const { return root_; }
    bool rootHasChildren() const;

    FrameStatusBar* statusBar = nullptr;
    GrowthSettings growth;
    int noTextureCoordinateNode = 0;
    int isScene = 0;
    SceneNodes nodes;
    // The embryo under growth; a growth run deletes it itself.
    embryos* embryo = nullptr;

private:
    // Releases the old root and holds a fresh empty one.
    void replaceRoot();

    SoSeparator* root_ = nullptr;
};

// The embryo document: the scene root its views show, with the setting nodes and the embryo's
// shape as the root's last child; the growth settings, the embryo under growth, the movie writer
// and the growth commands. Never modified, so closing it never asks to save.
#pragma once

#include "compose/TextureMethods.h"
#include "platform/Document.h"
#include "render/MovieWriter.h"
#include "render/scene/DocumentScene.h"
#include "runs/GrowthSettings.h"

#include <memory>
#include <string>

class CTavrinView;
class FrameRecorder;
class HeadlessView;
class MoviePipeline;
class ReproductionCheck;
class FrameStatusBar;
class SoSeparator;
class embryos;
enum class RunOutcome;

class CTavrinDoc : public Document {
    Q_OBJECT
public:
    CTavrinDoc();
    ~CTavrinDoc() override;

    bool onNewDocument() override;
    bool onOpenDocument(const QString& path) override;

    SoSeparator* root() const { return root_; }
    bool rootHasChildren() const;

    // The Texture menu: a texture photographed from background embryos or loaded from a
    // picture into the document's texture node, and the texture-coordinate methods.
    void OnCreateTexture();
    void OnLoadTexture();
    template <TextureMethod method>
    void OnTextureMethod()
    {
        applyTextureMethod(*root_, method, noTextureCoordinateNode);
    }

    void OnInitializeRandomGrow();
    void OnGrowOne();
    void OnInitializeManualGrow();
    void OnBatchGrow();

    // Searches folder and the folders below it for name; the last match becomes
    // defaultAncestorPath, which stays as it was when nothing matches. Each folder entered is
    // shown in pane 0 of statusBar.
    void findAncestorFile(const QString& name, const QString& folder);
    // After every growth step: the embryo's coloured shape as the root's last child (the nodes
    // of the step before, refilled, once it is coloured), the views brought up to date, and a
    // movie frame when recording. Raises TextError, naming the movie, when a frame could not be
    // recorded.
    void captureFrame(embryos& grown);
    // After the last step, before the embryo file is written: waits for the movie's last frames
    // and writes the rest of the movie under its temporary name, so that only naming it is left.
    // Raises TextError naming the movie when that fails (its temporary file is gone then).
    void finishRecording();

    // True from the start of Grow One or Batch Grow to its end.
    bool isGrowing() const { return growing_; }
    // Ends the growth at its next step boundary: no file is written, and a batch makes no
    // further embryos.
    void requestStop();
    bool stopRequested() const { return stopRequested_; }

    FrameStatusBar* statusBar = nullptr;
    GrowthSettings growth;
    int noTextureCoordinateNode = 0;
    int isScene = 0;
    MovieWriter movieWriter;
    SceneNodes nodes;
    // The embryo under growth; a complete run destroys it, a failed one leaves it here until the
    // next growth command replaces it.
    std::unique_ptr<embryos> embryo;
    // Where the movies go: the folder beside the embryos folder.
    std::string moviesFolder;

signals:
    // A growth command began or ended its growing.
    void growingChanged();

private:
    // Releases the old root and holds a fresh empty one.
    void replaceRoot();
    // baseFolder and the output folders; says once where they are when the program folder
    // cannot be written.
    void prepareFolders();
    // Prepares the embryo from the growth settings (seeds the generator, reads the chosen
    // ancestor) and shows its shape; false when prepareGrowth failed.
    bool prepareAndShowEmbryo();
    void openMovie(int reuseOptions);
    // True when a movie was written.
    bool closeMovie(RunOutcome outcome);
    // Closes the movie of the run and says what the run wrote (embryo and movie paths and the
    // seed); empty when it wrote nothing.
    QString closeRun(RunOutcome outcome, int seed);
    RunOutcome runGrowth();
    void setGrowing(bool growing);
    // The view a movie frame is taken from: the active view when it shows this document,
    // otherwise this document's first embryo view.
    CTavrinView* recordingView() const;

    SoSeparator* root_ = nullptr;
    bool growing_ = false;
    bool stopRequested_ = false;
    // Records the movie frames: on the movie threads, or here when they are set to none.
    std::unique_ptr<FrameRecorder> recorder_;
    std::unique_ptr<MoviePipeline> pipeline_;
    // Whether the rendering processes can reproduce the root, asked after every step.
    std::unique_ptr<ReproductionCheck> reproduction_;
    // What a movie frame shows: the root as the embryo view shows it, through its camera.
    std::unique_ptr<HeadlessView> movieView_;
    // The run's movie is written under its temporary name; closing it names it.
    bool movieFinished_ = false;
};

// The scene library's examiner viewer embedded in a widget: rotate, pan and zoom with the mouse,
// thumbwheels, buttons and the pop-up menu. The one place that includes the SoQt headers.
#pragma once

#include <memory>

class ExaminerViewerRedraws;
class QWidget;
class SoCamera;
class SoNode;
class SoQtExaminerViewer;

class ExaminerViewer {
public:
    // Initialises the viewer library for the application's main window; call once, before any
    // viewer exists. A fatal error of the library (no usable OpenGL) ends the program with its
    // message on stderr rather than a modal dialog nobody may be able to answer.
    static void initLibrary(QWidget* mainWindow);

    // Fills parent (with a layout) with a viewer showing root; the viewer uses the first camera
    // in root, so viewers of one root share it. It redraws after changes below root, at most
    // once per frame of its screen.
    ExaminerViewer(QWidget* parent, SoNode* root);
    ~ExaminerViewer();
    ExaminerViewer(const ExaminerViewer&) = delete;
    ExaminerViewer& operator=(const ExaminerViewer&) = delete;

    // What the viewer draws: its own headlight and the shown root, for rendering it elsewhere.
    SoNode* renderGraph() const;
    // Redraws at the next event processing, or once the last redraw is a screen frame old.
    void scheduleRedraw();
    // Call when the viewer's widget is shown: a frame drawn before the X server has mapped the
    // GL window is lost, and the viewer stays black until it redraws. Mapping takes an unknown
    // while, so this redraws a few times over the next half second (cheap for one view).
    void redrawOnceMapped();
    QWidget* glWidget() const;
    // The camera the viewer moves: the first one in the shown root.
    SoCamera* camera() const;
    void setAnimationEnabled(bool enabled);

private:
    SoQtExaminerViewer* viewer_;
    std::unique_ptr<ExaminerViewerRedraws> redraws_;
};

// When an examiner viewer redraws: after every change below its root, but at most once per frame
// of the screen it is shown on, and with a slow redraw at most a quarter of the time. A growth
// changes the scene after every step, many times faster than a screen shows frames, and each
// redraw of a large embryo costs the growth's thread milliseconds; redraws that no screen could
// show are left out, the last change is always drawn.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;
class SoNode;
class SoNodeSensor;
class SoSensor;

class ExaminerViewerRedraws {
public:
    // Watches root; draw redraws the viewer at once; shownIn is the widget whose screen sets the
    // rate.
    ExaminerViewerRedraws(SoNode* root, QWidget* shownIn, std::function<void()> draw);
    ~ExaminerViewerRedraws();
    ExaminerViewerRedraws(const ExaminerViewerRedraws&) = delete;
    ExaminerViewerRedraws& operator=(const ExaminerViewerRedraws&) = delete;

    // A redraw is wanted: at the next event processing when the last one is a screen frame old
    // and began at least four of its durations ago, otherwise once it is.
    void request();
    // The shortest time between two redraws, in milliseconds: one frame of the widget's screen.
    int frameInterval() const;

private:
    static void sceneChanged(void* redraws, SoSensor*);
    void drawNow();

    QWidget* shownIn_;
    std::function<void()> draw_;
    std::unique_ptr<SoNodeSensor> sensor_;
    QTimer timer_;
    // Since the last redraw began, and how long it took in milliseconds.
    QElapsedTimer sinceDrawn_;
    qint64 drawTime_ = 0;
    // A redraw sets fields of its own (the camera's clipping planes): no change of the scene.
    bool drawing_ = false;
};

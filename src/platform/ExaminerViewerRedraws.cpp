#include "platform/ExaminerViewerRedraws.h"

#include <Inventor/sensors/SoNodeSensor.h>

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// When a screen does not say its rate.
constexpr double usualRefreshRate = 60.0;
// A redraw that takes long (a large embryo drawn in software) waits this many times its own
// duration before the next one, so that the view takes at most a quarter of the thread's time.
constexpr qint64 waitsPerDrawTime = 3;
} // namespace

ExaminerViewerRedraws::ExaminerViewerRedraws(SoNode* root, QWidget* shownIn, std::function<void()> draw)
    : shownIn_(shownIn), draw_(std::move(draw)), sensor_(std::make_unique<SoNodeSensor>(sceneChanged, this))
{
    // Called in the middle of the change, where nothing may be drawn: it only sets the timer.
    sensor_->setPriority(0);
    sensor_->attach(root);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { drawNow(); });
}

ExaminerViewerRedraws::~ExaminerViewerRedraws()
{
    sensor_->detach();
}

void ExaminerViewerRedraws::sceneChanged(void* redraws, SoSensor*)
{
    auto* self = static_cast<ExaminerViewerRedraws*>(redraws);
    if (!self->drawing_) {
        self->request();
    }
}

void ExaminerViewerRedraws::request()
{
    if (timer_.isActive()) {
        return;
    }
    if (!sinceDrawn_.isValid()) {
        timer_.start(0);
        return;
    }
    const qint64 spacing = std::max<qint64>(frameInterval(), (1 + waitsPerDrawTime) * drawTime_);
    timer_.start(static_cast<int>(std::max<qint64>(0, spacing - sinceDrawn_.elapsed())));
}

int ExaminerViewerRedraws::frameInterval() const
{
    const QScreen* screen = shownIn_->screen();
    const double rate = screen && screen->refreshRate() > 1.0 ? screen->refreshRate() : usualRefreshRate;
    return static_cast<int>(std::ceil(1000.0 / rate));
}

void ExaminerViewerRedraws::drawNow()
{
    sinceDrawn_.start();
    drawing_ = true;
    draw_();
    drawing_ = false;
    drawTime_ = sinceDrawn_.elapsed();
}

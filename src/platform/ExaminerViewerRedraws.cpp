#include "platform/ExaminerViewerRedraws.h"

#include <Inventor/sensors/SoNodeSensor.h>

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// When a screen does not say its rate.
constexpr double usualRefreshRate = 60.0;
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
    const qint64 since = sinceDrawn_.isValid() ? sinceDrawn_.elapsed() : frameInterval();
    timer_.start(static_cast<int>(std::max<qint64>(0, frameInterval() - since)));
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
}

#include "app/SceneProgressBar.h"

#include "app/CProgressBar.h"

#include <QCoreApplication>
#include <QString>

SceneProgressBar::SceneProgressBar() = default;
SceneProgressBar::~SceneProgressBar() = default;

void SceneProgressBar::begin(const std::string& text, int steps)
{
    bar_ = std::make_unique<CProgressBar>(QString::fromStdString(text));
    bar_->SetRange(0, steps);
}

void SceneProgressBar::step()
{
    if (bar_ && bar_->hasWindow()) {
        bar_->StepIt();
    }
    // Repaints and timers only: a click or key meanwhile could start a second composition or a
    // growth, which would draw from the same generator.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SceneProgressBar::end()
{
    if (bar_) {
        bar_->Clear();
        bar_.reset();
    }
}

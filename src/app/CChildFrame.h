// The child frame of the MDI main frame: one window holding one view.
#pragma once

#include <QMdiSubWindow>

class View;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CChildFrame(View* view);

    View* view() const { return view_; }

private:
    View* view_;
};

// The child frame of the MDI main frame: one window holding one view. The last window of a
// document that grows is closed only once its growth has stopped.
#pragma once

#include <QMdiSubWindow>

class View;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CChildFrame(View* view);

    View* view() const { return view_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void growingChanged();

    View* view_;
    // The user chose to stop the growth and close.
    bool closePending_ = false;
};

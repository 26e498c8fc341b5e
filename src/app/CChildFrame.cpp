#include "app/CChildFrame.h"

#include "app/CMainFrame.h"
#include "app/CTavrinDoc.h"
#include "platform/View.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

CChildFrame::CChildFrame(View* view) : view_(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    // The application's icon in place of the toolkit's own.
    setWindowIcon(QApplication::windowIcon());
    if (auto* document = qobject_cast<CTavrinDoc*>(view->document())) {
        connect(document, &CTavrinDoc::growingChanged, this, &CChildFrame::growingChanged);
    }
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    auto* document = qobject_cast<CTavrinDoc*>(view_->document());
    // The growth runs on the document, its embryo and (for the movie) a view of it.
    if (document && document->isGrowing() && document->views().size() == 1) {
        event->ignore();
        if (!closePending_ && CMainFrame::askToStopGrowth()) {
            closePending_ = true;
            document->requestStop();
        }
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::growingChanged()
{
    auto* document = static_cast<CTavrinDoc*>(view_->document());
    if (closePending_ && !document->isGrowing()) {
        // Once the growth command has returned.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

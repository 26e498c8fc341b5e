#include "app/CChildFrame.h"

#include "platform/View.h"

CChildFrame::CChildFrame(View* view) : view_(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
}

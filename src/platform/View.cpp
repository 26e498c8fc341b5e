/*
 * Keeps the view registered for its own lifetime; the document must outlive it.
 */
#include "platform/View.h"

#include "platform/Document.h"

View::View(Document* document, QWidget* parent) : QWidget(parent), document_(document)
{
    document_->addView(this);
}

View::~View()
{
    document_->removeView(this);
}

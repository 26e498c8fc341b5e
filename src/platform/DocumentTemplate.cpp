/*
 * Splits a newline-separated resource string once into fields addressed by position, and derives
 * filters, extension tests and untitled titles from them. Documents and views come from the two
 * factories passed in.
 */
#include "platform/DocumentTemplate.h"

#include "platform/Document.h"
#include "platform/View.h"

DocumentTemplate::DocumentTemplate(int resourceId, const QString& resourceString, int menuId,
                                   DocumentFactory createDocument, ViewFactory createView)
    : resourceId_(resourceId),
      fields_(resourceString.split(QLatin1Char('\n'))),
      menuId_(menuId),
      createDocument_(std::move(createDocument)),
      createView_(std::move(createView))
{
}

QString DocumentTemplate::field(Field which) const
{
    // A resource string with too few fields reads as empty for the missing ones.
    return which < fields_.size() ? fields_[which] : QString();
}

QString DocumentTemplate::filterEntry() const
{
    // A name "Text (*.txt)" with extension ".txt" gives "Text (*.txt)|*.txt|".
    return field(filterName) + QLatin1Char('|') + QLatin1Char('*') + field(filterExt) + QLatin1Char('|');
}

bool DocumentTemplate::matchesExtension(const QString& path) const
{
    const QString extension = field(filterExt);
    // endsWith() accepts an empty suffix, so a template without an extension must be ruled out
    // first.
    return !extension.isEmpty() && path.endsWith(extension, Qt::CaseInsensitive);
}

QString DocumentTemplate::nextUntitledTitle()
{
    return field(fileNewName) + QString::number(++untitledCount_);
}

Document* DocumentTemplate::createDocument()
{
    Document* document = createDocument_();
    // Set after the factory returns, so a document's constructor cannot rely on
    // documentTemplate().
    document->setDocumentTemplate(this);
    return document;
}

View* DocumentTemplate::createView(Document* document, QWidget* parent) const
{
    return createView_(document, parent);
}

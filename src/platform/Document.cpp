/*
 * Holds a document's title, absolute path and views. Removing the last view schedules deletion
 * through the event loop, so a document must be created with new.
 */
#include "platform/Document.h"

#include <QFileInfo>

Document::~Document() = default;

void Document::setTitle(const QString& title)
{
    title_ = title;
    emit titleChanged();
}

void Document::setPathName(const QString& path)
{
    pathName_ = QFileInfo(path).absoluteFilePath();
    setTitle(QFileInfo(path).fileName());
}

void Document::addView(View* view)
{
    views_.append(view);
}

void Document::removeView(View* view)
{
    views_.removeAll(view);
    if (views_.isEmpty()) {
        deleteLater();
    }
}

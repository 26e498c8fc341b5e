// A document template: the kind of document, its view and menu, and its resource string with
// the window title, document name, new-file name, filter, extension and file type fields.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Document;
class QWidget;
class View;

class DocumentTemplate {
public:
    enum Field { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    using DocumentFactory = std::function<Document*()>;
    using ViewFactory = std::function<View*(Document*, QWidget* parent)>;

    DocumentTemplate(int resourceId, const QString& resourceString, int menuId, DocumentFactory createDocument,
                     ViewFactory createView);

    int resourceId() const { return resourceId_; }
    int menuId() const { return menuId_; }
    QString field(Field which) const;
    // The open dialog's filter entry as a description and pattern pair ("Desc(*.ext)|*.ext|").
    QString filterEntry() const;
    // True when the path ends in the template's extension, compared without regard to case.
    bool matchesExtension(const QString& path) const;
    // The title of the next untitled document: the new-file name and a running number.
    QString nextUntitledTitle();

    Document* createDocument();
    View* createView(Document* document, QWidget* parent) const;

private:
    int resourceId_;
    QStringList fields_;
    int menuId_;
    DocumentFactory createDocument_;
    ViewFactory createView_;
    int untitledCount_ = 0;
};

// A document of the document/view model: its title and file, and the views that show it.
// A document lives as long as it has views; closing its last view deletes it.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class DocumentTemplate;
class View;

class Document : public QObject {
    Q_OBJECT
public:
    ~Document() override;

    // Fill a new document; false discards it.
    virtual bool onNewDocument() { return true; }
    // Fill the document from a file; false discards it.
    virtual bool onOpenDocument(const QString& path) = 0;

    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    const QString& pathName() const { return pathName_; }
    // Sets the file and makes its name (without folder) the title.
    void setPathName(const QString& path);

    DocumentTemplate* documentTemplate() const { return template_; }
    void setDocumentTemplate(DocumentTemplate* owner) { template_ = owner; }

    const QList<View*>& views() const { return views_; }
    void addView(View* view);
    void removeView(View* view);

signals:
    void titleChanged();

private:
    QString title_;
    QString pathName_;
    DocumentTemplate* template_ = nullptr;
    QList<View*> views_;
};

// A view of the document/view model: a widget showing one document, registered with it.
#pragma once

#include <QWidget>

class Document;

class View : public QWidget {
    Q_OBJECT
public:
    View(Document* document, QWidget* parent = nullptr);
    ~View() override;

    Document* document() const { return document_; }

private:
    Document* document_;
};

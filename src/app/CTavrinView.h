// The embryo view: the document's root in an examiner viewer, the Save command that saves a
// rendering of it as an image, and printing of that rendering.
#pragma once

#include "platform/View.h"

#include <memory>

class CTavrinDoc;
class ExaminerViewer;
class QPainter;
class QRect;

class CTavrinView : public View {
    Q_OBJECT
public:
    CTavrinView(CTavrinDoc* document, QWidget* parent = nullptr);
    ~CTavrinView() override;

    CTavrinDoc* GetDocument() const;
    // Null until the view is first shown.
    ExaminerViewer* viewer() const { return viewer_.get(); }

    void OnFileSave();
    void OnFilePrint();
    void OnFilePrintPreview();
    // Paints the view's rendering, fitted to the page and centred on it.
    void paintPage(QPainter& painter, const QRect& page);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<ExaminerViewer> viewer_;
};

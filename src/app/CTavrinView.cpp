/*
 * Shows an embryo document's scene in an interactive viewer and renders the same graph offscreen
 * for image files and for paper. The viewer is made at the first show, and saving, printing and
 * previewing all read its render graph, so the view must have been shown before any of them runs.
 * Print and preview hand the application's shared printer a callback that ends in paintPage. A
 * failed rendering is reported with the renderer's own error, and nothing is saved or painted.
 */
#include "app/CTavrinView.h"

#include "app/CTavrinApp.h"
#include "app/CTavrinDoc.h"
#include "dialogs/CDelayMessageBox2.h"
#include "dialogs/CImageSize.h"
#include "model/TextError.h"
#include "platform/AppMessageBox.h"
#include "platform/ExaminerViewer.h"
#include "platform/FileDialogs.h"
#include "platform/ViewPrinter.h"
#include "render/ImageSave.h"
#include "render/OffscreenRenderer.h"

#include <Inventor/nodes/SoSeparator.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Printed renderings stay within what the image save renders; the painter scales them up.
constexpr int largestPrintRendering = 2500;

} // namespace

CTavrinView::CTavrinView(CTavrinDoc* document, QWidget* parent) : View(document, parent)
{
}

// Defined here, where ExaminerViewer is a complete type, as the unique_ptr needs to delete it.
CTavrinView::~CTavrinView() = default;

CTavrinDoc* CTavrinView::GetDocument() const
{
    // The cast is unchecked; it relies on the constructor accepting nothing but a CTavrinDoc.
    return static_cast<CTavrinDoc*>(document());
}

void CTavrinView::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    // Made once the view sits in its frame: the viewer's GL window does not survive being
    // moved to another parent.
    if (!viewer_) {
        viewer_ = std::make_unique<ExaminerViewer>(this, GetDocument()->root());
    }
    viewer_->redrawOnceMapped();
}

void CTavrinView::OnFileSave()
{
    CImageSize sizeDialog(this);
    sizeDialog.imageSize = 0;
    // Cancelling the size dialog does not cancel the save: this default then stands.
    int size = defaultImageSize;
    if (sizeDialog.exec() == QDialog::Accepted) {
        size = sizeDialog.imageSize;
    } else {
        CDelayMessageBox2 notice;
        notice.show(1, QStringLiteral("using default size 512x512"));
    }

    // Rendered before the file name is asked for, so a scene that fails to render never reaches
    // the file dialog.
    OffscreenRenderer renderer;
    renderer.setViewportSize(size, size);
    renderer.setBackgroundColor(0.0f, 0.0f, 0.0f);
    if (!renderer.render(viewer_->renderGraph())) {
        AppMessageBox::show(QString::fromStdString(renderer.lastError()));
        return;
    }

    const QStringList filters = QString::fromStdString(imageSaveFilter()).split(QStringLiteral(";;"));
    const std::optional<FileDialogs::SaveChoice> choice = FileDialogs::saveFile(this, filters);
    if (!choice) {
        AppMessageBox::show(QStringLiteral("Save cancelled"));
        return;
    }
    try {
        const std::string path =
            withFilterExtension(QFile::encodeName(choice->path).toStdString(), choice->filterPosition);
        saveRendering(path, renderer.getBuffer(), size);
    } catch (const TextError& error) {
        AppMessageBox::show(QString::fromStdString(error.what()));
    }
}

void CTavrinView::paintPage(QPainter& painter, const QRect& page)
{
    // The view's shape on the page, as large as the page allows at the printer's resolution.
    QSize picture = size().scaled(page.size(), Qt::KeepAspectRatio);
    const QRect target(page.center() - QPoint(picture.width() / 2, picture.height() / 2), picture);
    // Caps the rendering but not the target: a 1000x800 view on a 5000x7000 page gets a 5000x4000
    // target, while the picture shrinks to 2500x2000 and is stretched when drawn.
    picture.scale(std::min(picture.width(), largestPrintRendering), std::min(picture.height(), largestPrintRendering),
                  Qt::KeepAspectRatio);

    OffscreenRenderer renderer;
    renderer.setViewportSize(picture.width(), picture.height());
    if (!renderer.render(viewer_->renderGraph())) {
        AppMessageBox::show(QString::fromStdString(renderer.lastError()));
        return;
    }
    const std::vector<unsigned char>& rows = renderer.getBuffer();
    // The image wraps the renderer's buffer without copying it, so renderer must outlive it. The
    // row length is given because QImage otherwise expects rows padded to 4 bytes, which a width
    // such as 2499 (7497 bytes) would break.
    const QImage bottomUp(rows.data(), picture.width(), picture.height(), 3 * picture.width(), QImage::Format_RGB888);
    painter.drawImage(target, bottomUp.mirrored());
}

void CTavrinView::OnFilePrint()
{
    CTavrinApp::instance()->printer().print(this, [this](QPainter& p, const QRect& page) { paintPage(p, page); });
}

void CTavrinView::OnFilePrintPreview()
{
    CTavrinApp::instance()->printer().preview(this, [this](QPainter& p, const QRect& page) { paintPage(p, page); });
}

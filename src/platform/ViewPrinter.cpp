/*
 * Runs the set-up, print and preview dialogs on one shared printer, so settings made in one carry
 * over to the next. Printing and preview both end in paint, which calls the caller's painter once,
 * for a single page.
 */
#include "platform/ViewPrinter.h"

#include "platform/AppMessageBox.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

ViewPrinter::ViewPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

ViewPrinter::~ViewPrinter() = default;

void ViewPrinter::printSetup(QWidget* parent)
{
    QPageSetupDialog dialog(printer_.get(), parent);
    dialog.exec();
}

void ViewPrinter::print(QWidget* parent, const PagePainter& paintPage)
{
    QPrintDialog dialog(printer_.get(), parent);
    if (dialog.exec() == QDialog::Accepted) {
        paint(*printer_, paintPage);
    }
}

void ViewPrinter::preview(QWidget* parent, const PagePainter& paintPage)
{
    QPrintPreviewDialog dialog(printer_.get(), parent);
    // The reference to paintPage stays valid because exec blocks until the preview closes; the
    // signal can come more than once, so paintPage must be repeatable.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [this, &paintPage](QPrinter* printer) { paint(*printer, paintPage); });
    dialog.exec();
}

void ViewPrinter::paint(QPrinter& printer, const PagePainter& paintPage)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        AppMessageBox::show(QObject::tr("The printer could not be started."));
        return;
    }
    // Only the size is passed on: an area of 4000 x 6000 pixels at (100, 100) becomes (0, 0, 4000,
    // 6000).
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is already the printable area's top left corner.
    paintPage(painter, QRect(QPoint(0, 0), page.size()));
    painter.end();
}

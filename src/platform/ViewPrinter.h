// Printing, print preview and printer set-up with one printer set-up shared by the application.
// The caller paints each page: it gets the painter and the page's printable rectangle in device pixels.
#pragma once

#include <QRect>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

class ViewPrinter {
public:
    using PagePainter = std::function<void(QPainter& painter, const QRect& page)>;

    ViewPrinter();
    ~ViewPrinter();

    void printSetup(QWidget* parent);
    void print(QWidget* parent, const PagePainter& paintPage);
    void preview(QWidget* parent, const PagePainter& paintPage);

private:
    void paint(QPrinter& printer, const PagePainter& paintPage);

    std::unique_ptr<QPrinter> printer_;
};

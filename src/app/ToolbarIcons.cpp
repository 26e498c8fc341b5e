/*
 * Paints each toolbar picture with a few QPainter shapes on a small transparent pixmap. Later
 * shapes cover earlier ones, so the order of the calls within a case matters.
 */
#include "app/ToolbarIcons.h"

#include "app/CommandTable.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Leaves the brush white, so a caller sets its own colour afterwards. The text lines lie 3 and 5
// below the top: a page at (1, 1) sized 8 by 9 has them at y 4 and 6, from x 3 to 7.
void drawPage(QPainter& p, int x, int y, int w, int h)
{
    p.setBrush(Qt::white);
    p.drawRect(x, y, w, h);
    p.drawLine(x + 2, y + 3, x + w - 2, y + 3);
    p.drawLine(x + 2, y + 5, x + w - 2, y + 5);
}

void draw(QPainter& p, int command)
{
    p.setPen(Qt::black);
    switch (command) {
    case createScene:
        p.setBrush(QColor(170, 170, 170));
        p.drawEllipse(1, 6, 6, 6);
        p.drawEllipse(9, 6, 6, 6);
        p.setBrush(QColor(220, 220, 220));
        p.drawEllipse(4, 2, 8, 8);
        break;
    case fileOpen:
        p.setBrush(QColor(230, 200, 90));
        p.drawPolygon(
            QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(14, 5), QPoint(14, 13), QPoint(1, 13)}));
        break;
    case fileSave:
        p.setBrush(QColor(60, 90, 170));
        p.drawRect(1, 1, 13, 12);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.drawRect(4, 9, 7, 4);
        break;
    case editCut:
        // No brush is set, so the handles stay hollow.
        p.drawLine(4, 1, 10, 9);
        p.drawLine(11, 1, 5, 9);
        p.drawEllipse(2, 9, 4, 4);
        p.drawEllipse(9, 9, 4, 4);
        break;
    case editCopy:
        drawPage(p, 1, 1, 8, 9);
        drawPage(p, 6, 4, 8, 9);
        break;
    case editPaste:
        p.setBrush(QColor(180, 130, 70));
        p.drawRect(1, 2, 10, 12);
        drawPage(p, 6, 5, 8, 9);
        break;
    case filePrint:
        drawPage(p, 4, 0, 8, 6);
        p.setBrush(QColor(190, 190, 190));
        // The outline adds a pixel to the width: 1 + 14 reaches x 15, the last column.
        p.drawRect(1, 6, 14, 6);
        break;
    case appAbout:
        p.setBrush(QColor(255, 255, 200));
        p.drawEllipse(1, 0, 13, 13);
        p.drawText(QRect(1, 0, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    default:
        break;
    }
}

} // namespace

QIcon ToolbarIcons::icon(int command)
{
    QPixmap pixmap(16, 15);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, command);
    painter.end();
    return QIcon(pixmap);
}

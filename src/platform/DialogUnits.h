// Dialog layouts given in dialog units, turned into pixels for a dialog's font: a horizontal
// unit is a quarter of the font's average character width, a vertical unit an eighth of its height.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

class DialogUnits {
public:
    explicit DialogUnits(const QWidget& dialog);

    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const;

private:
    int baseX_;
    int baseY_;
};

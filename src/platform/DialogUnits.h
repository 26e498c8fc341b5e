// Dialog layouts given in dialog units, turned into pixels. The dialog gets the dialog font, an
// 8-point font of its family at 96 dpi; a horizontal unit is a quarter of that font's average
// character width, a vertical unit an eighth of its height. So a layout keeps its proportions
// and its texts fit, whatever the size of the desktop's own font.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

class DialogUnits {
public:
    // Sets the dialog font on the dialog.
    explicit DialogUnits(QWidget& dialog);

    // The 8-point font at 96 dpi of the family of the given font.
    static QFont dialogFont(const QFont& family);

    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const;
    // Pixels as horizontal dialog units, rounded up.
    int horizontalUnits(int pixels) const;

private:
    int baseX_;
    int baseY_;
};

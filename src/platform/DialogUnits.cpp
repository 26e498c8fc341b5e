#include "platform/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

namespace {

// 8 points at 96 pixels per inch, rounded as the dialog manager rounds it.
constexpr int dialogFontPixels = (8 * 96 + 36) / 72;

} // namespace

QFont DialogUnits::dialogFont(const QFont& family)
{
    QFont font(family);
    font.setPixelSize(dialogFontPixels);
    return font;
}

DialogUnits::DialogUnits(QWidget& dialog)
{
    dialog.setFont(dialogFont(dialog.font()));
    const QFontMetrics metrics(dialog.font());
    // The average width of the 52 letters, as the dialog manager measures it.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QRect DialogUnits::rect(int x, int y, int width, int height) const
{
    return QRect(x * baseX_ / 4, y * baseY_ / 8, width * baseX_ / 4, height * baseY_ / 8);
}

QSize DialogUnits::size(int width, int height) const
{
    return QSize(width * baseX_ / 4, height * baseY_ / 8);
}

int DialogUnits::horizontalUnits(int pixels) const
{
    return (pixels * 4 + baseX_ - 1) / baseX_;
}

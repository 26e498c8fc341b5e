// Every dialog fits a 1366 x 768 screen, and no text in it is cut off: each label, button and
// group title is as wide as its text needs, lies inside the dialog and overlaps no other text;
// lists need no horizontal scrolling.
#include "app/CAboutDlg.h"
#include "dialogs/CEmbryoBatch.h"
#include "dialogs/CEmbryoGrowManual.h"
#include "dialogs/CImageSize.h"
#include "dialogs/CInputBox.h"
#include "dialogs/CompressionDialog.h"
#include "dialogs/growthPaDlg.h"
#include "dialogs/scenceEmbryos.h"
#include "dialogs/textureSettingsDlg.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QSize smallScreen(1366, 768);
// A window manager's title bar above the dialog.
constexpr int titleBar = 32;

using DialogMaker = std::function<QDialog*()>;

// The width the widget's text needs, or -1 for a widget without text of its own.
int neededWidth(const QWidget* widget)
{
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
        // The text's advance plus 12 pixels, so a title 80 pixels wide needs 92.
        return group->title().isEmpty() ? -1 : group->fontMetrics().horizontalAdvance(group->title()) + 12;
    }
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        // A label with word wrap can break its text to fit, so it has no fixed width to check and
        // counts as having no text.
        return label->text().isEmpty() || label->wordWrap() ? -1 : label->sizeHint().width();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // The size hint covers the text together with the button's own margins or indicator.
        return button->text().isEmpty() ? -1 : button->sizeHint().width();
    }
    return -1;
}

// True when outer is a group box that encloses inner completely. Both must have the same parent,
// as the geometries are compared in its coordinates.
bool contains(const QWidget* outer, const QWidget* inner)
{
    return qobject_cast<const QGroupBox*>(outer) && outer->geometry().contains(inner->geometry());
}

// Names a widget by class and text for the failure messages; the text is empty for other kinds of
// widget.
QString describe(const QWidget* widget)
{
    QString text;
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
        text = group->title();
    } else if (auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    }
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), text);
}

} // namespace

// Lets QVariant hold the factory type, which addColumn() and QFETCH need. It must stand before
// their first use.
Q_DECLARE_METATYPE(DialogMaker)

class DialogLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void fitsTheScreenWithNoTextCut_data();
    void fitsTheScreenWithNoTextCut();
    void dialogFontIsEightPointsAtNinetySixDpi();
};

void DialogLayoutTest::fitsTheScreenWithNoTextCut_data()
{
    // The rows hold factories instead of dialogs, so a dialog is built only when its own row runs.
    QTest::addColumn<DialogMaker>("make");
    QTest::newRow("Embryo Grow Parameters (Random)") << DialogMaker([] { return new growthPaDlg; });
    QTest::newRow("Embryo Grow Parameters (Manual)") << DialogMaker([] { return new CEmbryoGrowManual; });
    QTest::newRow("Enter Number of Embryos") << DialogMaker([] { return new CEmbryoBatch; });
    QTest::newRow("Enter Random Seed") << DialogMaker([] { return new CInputBox; });
    QTest::newRow("Save Image Size") << DialogMaker([] { return new CImageSize; });
    QTest::newRow("Texture Settings") << DialogMaker([] { return new textureSettingsDlg; });
    QTest::newRow("Number of Embros in the Scence") << DialogMaker([] { return new scenceEmbryos; });
    QTest::newRow("Video Compression") << DialogMaker([] { return new CompressionDialog; });
    QTest::newRow("About Kelmora") << DialogMaker([] { return new CAboutDlg(nullptr); });
}

// Shows one dialog and checks its size, then its visible children one by one, and finally the
// pairs of widgets that carry text.
void DialogLayoutTest::fitsTheScreenWithNoTextCut()
{
    QFETCH(DialogMaker, make);
    const std::unique_ptr<QDialog> dialog(make());
    dialog->show();
    // Geometry is read only after the dialog has been exposed, when its layout is final.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QSize size = dialog->frameGeometry().size();
    // The title bar allowance is added to the height alone: 736 pixels still fit, as 736 + 32 =
    // 768, and 737 do not.
    QVERIFY2(size.width() <= smallScreen.width() && size.height() + titleBar <= smallScreen.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));

    QList<QWidget*> texts;
    // Direct children only, because their geometry is in the dialog's coordinates. That of deeper
    // widgets is relative to their own parent and could not be compared here.
    for (QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) {
            continue;
        }
        QVERIFY2(dialog->rect().contains(child->geometry()), qPrintable(describe(child) + " leaves the dialog"));
        const int needed = neededWidth(child);
        // A result of -1 marks a widget without text to check, which also keeps it out of the
        // overlap test.
        if (needed >= 0) {
            QVERIFY2(
                needed <= child->width(),
                qPrintable(
                    QStringLiteral("%1 needs %2 pixels, has %3").arg(describe(child)).arg(needed).arg(child->width())));
            texts << child;
        }
        if (auto* list = qobject_cast<QListWidget*>(child)) {
            QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
            // Compares the widest entry with the visible area as well, apart from the scroll bar's
            // own range.
            QVERIFY(list->sizeHintForColumn(0) <= list->viewport()->width());
        }
    }
    // Starting j after i takes a pair once and never compares a widget with itself.
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            const QWidget* a = texts[i];
            const QWidget* b = texts[j];
            // Overlapping is allowed when a group box encloses the other widget, since its frame
            // is drawn around siblings.
            QVERIFY2(!a->geometry().intersects(b->geometry()) || contains(a, b) || contains(b, a),
                     qPrintable(describe(a) + " overlaps " + describe(b)));
        }
    }
}

void DialogLayoutTest::dialogFontIsEightPointsAtNinetySixDpi()
{
    // The random growth dialog is 331 x 380 units: with the base units of an 11-pixel font, not
    // of the desktop's larger one.
    growthPaDlg dialog;
    QCOMPARE(dialog.font().pixelSize(), 11);
    const QFontMetrics metrics(dialog.font());
    // Averages the width of the 52 letters with rounding: an advance of 312 gives 312 / 26 = 12,
    // then (12 + 1) / 2 = 6.
    const int baseX =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) /
        2;
    // A base unit is a quarter of the average letter width and an eighth of the font height. With
    // baseX 6 and a height of 13 this gives 331 * 6 / 4 = 496 by 380 * 13 / 8 = 617, both rounded
    // down.
    QCOMPARE(dialog.size(), QSize(331 * baseX / 4, 380 * metrics.height() / 8));
    // The children have to use the dialog's font too, or their texts would not match the size
    // computed from it.
    QCOMPARE(dialog.findChild<QPushButton*>()->font().pixelSize(), 11);
}

QTEST_MAIN(DialogLayoutTest)
#include "tst_dialog_layout.moc"

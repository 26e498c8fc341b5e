// The texture size box and the number-of-embryos box: their ranges, the width checked before
// the height, the messages and focus of a refused value, and the values they open with.
#include "ModalAnswerer.h"
#include "dialogs/scenceEmbryos.h"
#include "dialogs/textureSettingsDlg.h"

#include <QLineEdit>
#include <QtTest>

// Each test fills the edit boxes of a fresh dialog and calls accept() directly, where the values
// are checked. A ModalAnswerer created beforehand records the message of a refusal, which would
// otherwise wait for a click.
class TextureDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void textureSizeBounds_data();
    void textureSizeBounds();
    void sceneEmbryoCountBounds_data();
    void sceneEmbryoCountBounds();
    void dialogsOpenWithTheirValues();
};

void TextureDialogsTest::textureSizeBounds_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("size");      // empty: refused
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<QString>("focused"); // the box that has the focus after a refusal

    const QString range = QStringLiteral("Please enter an integer between 16 and 1024.");
    const QString integer = QStringLiteral("Please enter an integer.");
    QTest::newRow("16 x 1024") << "16"
                               << "1024" << QSize(16, 1024) << QString() << QString();
    QTest::newRow("1024 x 16") << "1024"
                               << "16" << QSize(1024, 16) << QString() << QString();
    QTest::newRow("width 15") << "15"
                              << "512" << QSize() << range << "textureWidth";
    QTest::newRow("height 1025") << "512"
                                 << "1025" << QSize() << range << "textureHeight";
    // Shows the order of the checks. The width 0 is an integer out of range and gives the range
    // message; had the height "abc" been looked at first, the message and the focused box would be
    // those of the height.
    QTest::newRow("both wrong: width first") << "0"
                                             << "abc" << QSize() << range << "textureWidth";
    // The width 64 is valid, so the check gets as far as the height. Empty text counts as no
    // integer, not as 0, and so gives the other message.
    QTest::newRow("empty height") << "64"
                                  << "" << QSize() << integer << "textureHeight";
    // Only the leading number counts: "32px" reads as 32, and " +48 wide" as 48 after its space
    // and plus sign.
    QTest::newRow("digits then letters") << "32px"
                                         << " +48 wide" << QSize(32, 48) << QString() << QString();
}

void TextureDialogsTest::textureSizeBounds()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, size);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    textureSettingsDlg dialog;
    // The dialog has to be on screen, since the test later asks whether it is still visible and
    // which box has the focus.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* widthBox = dialog.findChild<QLineEdit*>(QStringLiteral("textureWidth"));
    auto* heightBox = dialog.findChild<QLineEdit*>(QStringLiteral("textureHeight"));
    QVERIFY(widthBox && heightBox);
    widthBox->setText(width);
    heightBox->setText(height);
    ModalAnswerer answerer;
    dialog.accept();
    // A default QSize is -1 x -1 and so not valid, which lets an empty size in a row stand for a
    // refusal.
    const bool accepted = size.isValid();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // A refused value leaves the dialog open so that it can be corrected; an accepted one closes
    // it.
    QCOMPARE(dialog.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(QSize(dialog.textureWidth, dialog.textureHeight), size);
        QVERIFY(answerer.messages().isEmpty());
        return;
    }
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.messages().first().caption, QStringLiteral("embryo"));
    QVERIFY(dialog.focusWidget());
    QCOMPARE(dialog.focusWidget()->objectName(), focused);
}

void TextureDialogsTest::sceneEmbryoCountBounds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count"); // 0: refused

    // Both ends of the range are included: 10 and 35 pass, their neighbours 9 and 36 do not.
    QTest::newRow("9") << "9" << 0;
    QTest::newRow("10") << "10" << 10;
    QTest::newRow("35") << "35" << 35;
    QTest::newRow("36") << "36" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TextureDialogsTest::sceneEmbryoCountBounds()
{
    QFETCH(QString, typed);
    QFETCH(int, count);

    scenceEmbryos dialog;
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("sceneEmbryoCount"))->setText(typed);
    ModalAnswerer answerer;
    dialog.accept();
    QCOMPARE(dialog.result() == QDialog::Accepted, count != 0);
    // Also checked after a refusal, where count is 0: the refused number must not reach the field,
    // so typing 36 leaves it at 0.
    QCOMPARE(int(dialog.sceneEmbryoCount), count);
    QCOMPARE(answerer.texts(),
             count ? QStringList()
                   : QStringList{typed.isEmpty() ? QStringLiteral("Please enter an integer.")
                                                 : QStringLiteral("Please enter an integer between 10 and 35.")});
}

void TextureDialogsTest::dialogsOpenWithTheirValues()
{
    textureSettingsDlg sizes;
    QCOMPARE(sizes.windowTitle(), QStringLiteral("Texture Settings"));
    // Zero lies outside the range that accept() allows, yet the dialog must open with it. The
    // range applies to what is confirmed, not to what is shown.
    sizes.textureWidth = 0;
    sizes.textureHeight = 0;
    scenceEmbryos count;
    QCOMPARE(count.windowTitle(), QStringLiteral("Number of Embros in the Scence"));
    count.sceneEmbryoCount = 0;

    ModalAnswerer answerer;
    QStringList shown;
    // The answers are used in the order they are queued, so this one belongs to the size box and
    // the next to the embryo count. Both reject, because accepting a 0 would be refused.
    answerer.queue([&shown](QWidget* open) {
        shown << open->findChild<QLineEdit*>(QStringLiteral("textureWidth"))->text()
              << open->findChild<QLineEdit*>(QStringLiteral("textureHeight"))->text();
        static_cast<QDialog*>(open)->reject();
    });
    answerer.queue([&shown](QWidget* open) {
        shown << open->findChild<QLineEdit*>(QStringLiteral("sceneEmbryoCount"))->text();
        static_cast<QDialog*>(open)->reject();
    });
    QCOMPARE(sizes.exec(), int(QDialog::Rejected));
    QCOMPARE(count.exec(), int(QDialog::Rejected));
    QCOMPARE(shown, (QStringList{"0", "0", "0"}));
}

QTEST_MAIN(TextureDialogsTest)
#include "tst_texture_dialogs.moc"

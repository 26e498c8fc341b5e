// The growth parameter dialogs (random and manual), the seed box, the batch dialog and the movie
// compression dialog.
#include "ModalAnswerer.h"
#include "dialogs/CEmbryoBatch.h"
#include "dialogs/CEmbryoGrowManual.h"
#include "dialogs/CompressionDialog.h"
#include "dialogs/growthPaDlg.h"
#include "model/random.h"
#include "render/MovieWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// The macro has to expand to a string literal, because it is joined to the file name by literal
// concatenation inside QStringLiteral.
const QString ancestorFile = QStringLiteral(KELMORA_GUI_TEST_DATA "/icosahedron.obj");

// Turns the "kind" column of a data row into a dialog. Any text other than "manual" yields the
// random dialog, so a third kind needs its own branch here. Returning the base type keeps the
// shared tests to the members both dialogs have.
std::unique_ptr<GrowthChoiceDialog> makeDialog(const QString& kind)
{
    if (kind == QLatin1String("manual")) {
        return std::make_unique<CEmbryoGrowManual>();
    }
    return std::make_unique<growthPaDlg>();
}

// Matches the exact caption, so a mnemonic such as "&OK" would not be found. The result is null
// when no button matches, and callers use it without a check.
QPushButton* okButton(QWidget& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("OK")) {
            return button;
        }
    }
    return nullptr;
}

// Looks the button up by object name, not by its caption; an unknown name gives null.
QRadioButton* radio(QWidget& dialog, const char* name)
{
    return dialog.findChild<QRadioButton*>(QString::fromLatin1(name));
}

// Types text into the seed box and confirms it.
ModalAnswerer::Answer typeSeed(const QString& text, QString* caption = nullptr)
{
    // The answer runs later, while the seed box is open, so text is captured by value. The string
    // behind caption is only pointed to and has to outlive the click that opens the box.
    return [text, caption](QWidget* box) {
        if (caption) {
            *caption = box->windowTitle();
        }
        // setText replaces whatever the box already holds, so nothing has to be cleared first.
        box->findChild<QLineEdit*>(QStringLiteral("seedText"))->setText(text);
        okButton(*box)->click();
    };
}

// Serves both to cancel a dialog and as a spare answer that should stay unused. The cast is
// unchecked, so it may only be queued for widgets that really are dialogs.
void rejectDialog(QWidget* dialog)
{
    static_cast<QDialog*>(dialog)->reject();
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data fills the rows for the test
// it is named after. Modal dialogs block the code that opens them, so an answer is queued on a
// ModalAnswerer first and runs from inside the dialog's own event loop. The tests build their own
// dialogs and writers, so no state passes from one to the next.
class GrowthDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void untouchedRandomDialogReportsNothingChosen();
    void phaseLabelsAndCaptions();
    void slidersReachTheirEnds_data();
    void slidersReachTheirEnds();
    void keyboardAndMouseMoveSlidersDownward();
    void escapeCancels_data();
    void escapeCancels();

    void radioGroupsSetTheirChoices_data();
    void radioGroupsSetTheirChoices();
    void loadFromFileAsksOnce_data();
    void loadFromFileAsksOnce();
    void cancelledFileDialog_data();
    void cancelledFileDialog();
    void enteredSeeds_data();
    void enteredSeeds();
    void cancelledSeedBoxKeepsTheSeed();
    void randomSeedComesFromTheClock();

    void manualListIsSortedAndStartsAtItsFirstEntry();
    void manualOkTakesTheSelectedEntry();

    void batchDialog_data();
    void batchDialog();
    void batchCheckBoxShowsItsValue();

    void compressionChoiceReachesTheWriter();
    void cancelledCompressionOpensNoMovie();
    void compressionDialogOffersMotionJpegInPlaceOfClearedOptions();
};

// --- growthPaDlg ---

void GrowthDialogsTest::untouchedRandomDialogReportsNothingChosen()
{
    growthPaDlg dialog;
    ModalAnswerer answerer;
    // Has to be queued before exec(), which does not return until the dialog is closed.
    answerer.queue([](QWidget* shown) { okButton(*shown)->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // -2 means that no button of the group was clicked, and -1000 does the same for the seed. Both
    // differ from a real answer such as 0 for "NO", so a caller can tell "not chosen" from "chosen
    // as no".
    QCOMPARE(dialog.recordMovie, -2);
    QCOMPARE(dialog.ancestorChoice, -2);
    QCOMPARE(dialog.seed, -1000);
    QVERIFY(dialog.ancestorPath.isEmpty());
    const int32_t counts[] = {dialog.cycles.thresholdCycles,    dialog.cycles.interactionCycles,
                              dialog.cycles.hydroPcdCycles,     dialog.cycles.hydroInteractionPcdCycles,
                              dialog.cycles.shrinkagePcdCycles, dialog.cycles.shrinkageInteractionPcdCycles};
    for (int32_t count : counts) {
        QCOMPARE(count, 0);
    }
    // This covers every line edit in the dialog, so all of them must be read-only count boxes. An
    // ordinary input field added to the dialog would fail here.
    for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
        QCOMPARE(box->text(), QStringLiteral("0"));
        QVERIFY(box->isReadOnly());
    }
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
        QVERIFY(!button->isChecked());
    }
    QVERIFY(answerer.messages().isEmpty());
}

void GrowthDialogsTest::phaseLabelsAndCaptions()
{
    growthPaDlg random;
    QCOMPARE(random.windowTitle(), QStringLiteral("Embryo Grow Parameters (Random)"));
    QStringList labels;
    for (QLabel* label : random.findChildren<QLabel*>()) {
        // The seed is shown once one is chosen.
        if (label->objectName() != QLatin1String("seedShown")) {
            labels << label->text();
        }
    }
    // The comparison depends on the order in which findChildren returns the labels, which follows
    // the order of the child objects. The two blanks in "Shrinkage  Interaction" are expected
    // here, while the list of the manual dialog has one.
    QCOMPARE(labels, (QStringList{"Threshold Growth Cycles", "Interaction Growth Cycles", "Hydro PCD Cycles",
                                  "Hydro Interaction PCD Cycles", "Shrinkage PCD Cycles",
                                  "Shrinkage  Interaction PCD Cycles", "*PCD = Programmed Cell Death"}));
    CEmbryoGrowManual manual;
    QCOMPARE(manual.windowTitle(), QStringLiteral("Embryo Grow Parameters (Manual)"));
    // The casts give both pointers one common type, which the braced list needs for its element
    // type to be deduced.
    for (QWidget* dialog : {static_cast<QWidget*>(&random), static_cast<QWidget*>(&manual)}) {
        QStringList texts;
        for (QRadioButton* button : dialog->findChildren<QRadioButton*>()) {
            texts << button->text();
        }
        QCOMPARE(texts, (QStringList{"Load from File", "Default", "YES", "NO", "Random Seed", "Enter Seed"}));
        QVERIFY(okButton(*dialog)->isDefault());
    }
}

// Each row pairs a slider's object name with its highest value. The same name plus "Box" finds the
// line edit that shows the count, so the names of the two widgets have to stay in step.
void GrowthDialogsTest::slidersReachTheirEnds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("end");
    QTest::newRow("threshold") << "thresholdCycles" << 500;
    QTest::newRow("interaction") << "interactionCycles" << 100;
    QTest::newRow("hydro") << "hydroPcdCycles" << 100;
    QTest::newRow("hydro interaction") << "hydroInteractionPcdCycles" << 100;
    QTest::newRow("shrinkage") << "shrinkagePcdCycles" << 100;
    QTest::newRow("shrinkage interaction") << "shrinkageInteractionPcdCycles" << 100;
}

void GrowthDialogsTest::slidersReachTheirEnds()
{
    QFETCH(QString, name);
    QFETCH(int, end);
    growthPaDlg dialog;
    dialog.show();
    auto* slider = dialog.findChild<QSlider*>(name);
    QVERIFY(slider);
    QCOMPARE(slider->orientation(), Qt::Vertical);
    // triggerAction moves the slider as a user action would, so the dialog's reaction to the new
    // value is tested along with the range.
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    // Dragging past the end stays at the end.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(dialog.findChild<QLineEdit*>(name + "Box")->text(), QString::number(end));
    // The table copies the counts, so it has to be built after the slider has moved.
    const QHash<QString, int32_t> counts = {
        {"thresholdCycles", dialog.cycles.thresholdCycles},
        {"interactionCycles", dialog.cycles.interactionCycles},
        {"hydroPcdCycles", dialog.cycles.hydroPcdCycles},
        {"hydroInteractionPcdCycles", dialog.cycles.hydroInteractionPcdCycles},
        {"shrinkagePcdCycles", dialog.cycles.shrinkagePcdCycles},
        {"shrinkageInteractionPcdCycles", dialog.cycles.shrinkageInteractionPcdCycles},
    };
    // Only the slider moved reports a count.
    for (auto count = counts.begin(); count != counts.end(); ++count) {
        // For the "threshold" row this expects 500 under thresholdCycles and 0 under the other
        // five names, which catches a slider wired to the wrong count.
        QCOMPARE(count.value(), count.key() == name ? end : 0);
    }
}

void GrowthDialogsTest::keyboardAndMouseMoveSlidersDownward()
{
    growthPaDlg dialog;
    dialog.show();
    // Key focus and the click position further down depend on a window that is really on screen
    // and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* slider = dialog.findChild<QSlider*>(QStringLiteral("interactionCycles"));
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("interactionCyclesBox"));
    slider->setFocus();
    struct Step {
        Qt::Key key;
        int value;
    };
    // Each value builds on the one before, so the order matters. Down adds 1 and Page Down adds
    // 20, giving 1 and then 21; Up takes 1 off for 20, Right and Left go to 21 and back, End jumps
    // to 100, Page Up takes off 20 for 80, and Home returns to 0.
    const Step steps[] = {{Qt::Key_Down, 1},  {Qt::Key_PageDown, 21}, {Qt::Key_Up, 20},     {Qt::Key_Right, 21},
                          {Qt::Key_Left, 20}, {Qt::Key_End, 100},     {Qt::Key_PageUp, 80}, {Qt::Key_Home, 0}};
    for (const Step& step : steps) {
        QTest::keyClick(slider, step.key);
        // The count and its box follow every key press at once, without waiting for OK.
        QCOMPARE(dialog.cycles.interactionCycles, step.value);
        QCOMPARE(box->text(), QString::number(step.value));
    }
    // The minimum is at the top: a click below the handle raises the value.
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() / 2, slider->height() - 3));
    // The last key left the slider at 0, so any positive value proves the direction. The exact
    // amount is not checked, because how far a click moves the handle depends on the widget style.
    QVERIFY(dialog.cycles.interactionCycles > 0);
    QCOMPARE(box->text(), QString::number(dialog.cycles.interactionCycles));
}

// Also called by the data slots of other tests that run once for each growth dialog.
void GrowthDialogsTest::escapeCancels_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("random") << "random";
    QTest::newRow("manual") << "manual";
}

void GrowthDialogsTest::escapeCancels()
{
    QFETCH(QString, kind);
    std::unique_ptr<GrowthChoiceDialog> dialog = makeDialog(kind);
    ModalAnswerer answerer;
    answerer.queue([](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    // Confirms that the queued key press closed the dialog, rather than exec() returning for some
    // other reason.
    QVERIFY(answerer.allAnswered());
}

// --- the choices both growth dialogs share ---

void GrowthDialogsTest::radioGroupsSetTheirChoices_data()
{
    // QtTest adds columns and rows to the table of the test being prepared, so calling another
    // test's data slot fills this one's table.
    escapeCancels_data();
}

void GrowthDialogsTest::radioGroupsSetTheirChoices()
{
    QFETCH(QString, kind);
    std::unique_ptr<GrowthChoiceDialog> dialog = makeDialog(kind);
    dialog->show();
    // click() runs the connected slots before it returns, so the field can be read on the next
    // line.
    radio(*dialog, "movieYes")->click();
    QCOMPARE(dialog->recordMovie, 1);
    radio(*dialog, "defaultAncestor")->click();
    QCOMPARE(dialog->ancestorChoice, 1);
    // The groups are independent of each other.
    QVERIFY(radio(*dialog, "movieYes")->isChecked());
    // "NO" must uncheck "YES" but leave "Default" checked, which holds only while the movie and
    // ancestor buttons are in separate groups.
    radio(*dialog, "movieNo")->click();
    QCOMPARE(dialog->recordMovie, 0);
    QVERIFY(!radio(*dialog, "movieYes")->isChecked());
    QVERIFY(radio(*dialog, "defaultAncestor")->isChecked());
    // Neither group touches the seed, so it still has its "not chosen" value.
    QCOMPARE(dialog->seed, -1000);
}

void GrowthDialogsTest::loadFromFileAsksOnce_data()
{
    escapeCancels_data();
}

void GrowthDialogsTest::loadFromFileAsksOnce()
{
    QFETCH(QString, kind);
    std::unique_ptr<GrowthChoiceDialog> dialog = makeDialog(kind);
    dialog->show();
    ModalAnswerer answerer;
    QStringList filters;
    // The reference to filters stays valid because the answer runs inside the click below, before
    // this function returns.
    answerer.queue([&filters](QWidget* shown) {
        // The name box looked up here belongs to Qt's own file dialog; a native platform dialog
        // would not offer it as a child widget.
        auto* files = qobject_cast<QFileDialog*>(shown);
        QVERIFY(files);
        filters = files->nameFilters();
        // Typed rather than selected: selectFile() leaves the name box alone once it has the focus.
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(ancestorFile);
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object. As the function is virtual, the call still reaches the file dialog's own
        // version.
        QMetaObject::invokeMethod(files, "accept");
    });
    // Taken only if a second file dialog were shown.
    answerer.queue(rejectDialog);
    radio(*dialog, "loadFromFile")->click();
    QCOMPARE(filters, QStringList{"Embryo Files(*.obj)"});
    QCOMPARE(dialog->ancestorChoice, 0);
    // The path is stored in absolute form, so the expected value is converted the same way.
    QCOMPARE(dialog->ancestorPath, QFileInfo(ancestorFile).absoluteFilePath());

    radio(*dialog, "defaultAncestor")->click();
    QCOMPARE(dialog->ancestorChoice, 1);
    // A file dialog would have been shown and answered within the click: it is modal.
    radio(*dialog, "loadFromFile")->click();
    // The spare rejection is still waiting, which proves that no second file dialog opened. The
    // choice returns to 0 with the earlier path kept, even though "Default" was selected in
    // between.
    QVERIFY(!answerer.allAnswered());
    QCOMPARE(dialog->ancestorChoice, 0);
    QCOMPARE(dialog->ancestorPath, QFileInfo(ancestorFile).absoluteFilePath());
    QVERIFY(answerer.messages().isEmpty());
}

void GrowthDialogsTest::cancelledFileDialog_data()
{
    escapeCancels_data();
}

void GrowthDialogsTest::cancelledFileDialog()
{
    QFETCH(QString, kind);
    std::unique_ptr<GrowthChoiceDialog> dialog = makeDialog(kind);
    dialog->show();
    ModalAnswerer answerer;
    answerer.queue(rejectDialog);
    radio(*dialog, "loadFromFile")->click();
    // Cancelling brings up a message, which the answerer records without a queued answer. The text
    // starts with a blank and is compared exactly.
    QCOMPARE(answerer.texts(), QStringList{" cancelled"});
    QCOMPARE(answerer.messages().first().caption, QStringLiteral("embryo"));
    // The choice is 0 even though no file was picked. Code that reads it therefore has to check
    // ancestorPath as well, since 0 alone does not promise a path.
    QCOMPARE(dialog->ancestorChoice, 0);
    QVERIFY(dialog->ancestorPath.isEmpty());
    // Only the file dialog was closed; the growth dialog stays open for another choice.
    QVERIFY(dialog->isVisible());
}

// The rows fix how typed text becomes a seed: leading blanks are skipped, one sign is allowed,
// digits are read up to the first other character, and the result is held within the range of a
// 32-bit integer.
void GrowthDialogsTest::enteredSeeds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("seed");
    QTest::newRow("digits") << "random"
                            << "42" << 42;
    // Text without digits gives the real seed 0, not the -1000 that stands for no choice.
    QTest::newRow("letters only") << "random"
                                  << "abc" << 0;
    QTest::newRow("empty") << "random"
                           << "" << 0;
    QTest::newRow("minus five") << "random"
                                << "-5" << -5;
    // Reading skips two blanks, takes the plus and the digits 17, and stops at the "s".
    QTest::newRow("blanks, plus, trailing letters") << "random"
                                                    << "  +17seeds" << 17;
    // The character right after the sign is not a digit, so reading ends there with 0 and the
    // later 5 is not looked for.
    QTest::newRow("sign without digits") << "random"
                                         << "-x5" << 0;
    // One above the highest 32-bit value, which must stop at 2147483647 rather than wrap round to
    // a negative number.
    QTest::newRow("beyond 32 bits") << "random"
                                    << "2147483648" << 2147483647;
    // One below the lowest 32-bit value. The expected number is written as a subtraction because
    // 2147483648 does not fit an int literal.
    QTest::newRow("below 32 bits") << "random"
                                   << "-2147483649" << int(-2147483647 - 1);
    // Too long even for a 64-bit intermediate result, so the limit has to hold while the digits
    // are read and not only in a final conversion.
    QTest::newRow("beyond 64 bits") << "random"
                                    << "123456789012345678901234567890" << 2147483647;
    QTest::newRow("manual dialog") << "manual"
                                   << "31 days" << 31;
}

void GrowthDialogsTest::enteredSeeds()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(int, seed);
    std::unique_ptr<GrowthChoiceDialog> dialog = makeDialog(kind);
    dialog->show();
    ModalAnswerer answerer;
    QString caption;
    answerer.queue(typeSeed(typed, &caption));
    radio(*dialog, "enterSeed")->click();
    QVERIFY(answerer.allAnswered());
    // The trailing blank is part of the expected caption.
    QCOMPARE(caption, QStringLiteral("Enter Random Seed "));
    QCOMPARE(dialog->seed, seed);
    QVERIFY(answerer.messages().isEmpty());
}

void GrowthDialogsTest::cancelledSeedBoxKeepsTheSeed()
{
    growthPaDlg dialog;
    dialog.show();
    ModalAnswerer answerer;
    // The answers are used in order: the first click stores 77, and the second box is given 5 but
    // is left with Escape.
    answerer.queue(typeSeed(QStringLiteral("77")));
    answerer.queue([](QWidget* box) {
        box->findChild<QLineEdit*>(QStringLiteral("seedText"))->setText(QStringLiteral("5"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    radio(dialog, "enterSeed")->click();
    QCOMPARE(dialog.seed, 77);
    // The button is already checked here, yet clicking it again must reopen the seed box. This
    // differs from "Load from File", which keeps its earlier answer.
    radio(dialog, "enterSeed")->click();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(dialog.seed, 77);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("seedShown"))->text(), QStringLiteral("Seed: 77"));
    // One message for two boxes: only the cancelled one reports anything.
    QCOMPARE(answerer.texts(), QStringList{" cancelled"});
    QVERIFY(dialog.isVisible());
}

void GrowthDialogsTest::randomSeedComesFromTheClock()
{
    growthPaDlg dialog;
    dialog.show();
    // Retried in the rare case that the second changes during the click.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The dialog seeds the generator with the current second. Reading the clock before and
        // after the click shows whether that second is known for certain; if it changed, the
        // attempt is dropped.
        const std::time_t before = std::time(nullptr);
        radio(dialog, "randomSeed")->click();
        if (std::time(nullptr) != before) {
            continue;
        }
        // Repeats what the click did: seed with the same second and take the first number. The
        // dialog has already stored its seed, so restarting the shared generator here does not
        // disturb it.
        seedRandom(static_cast<uint32_t>(before));
        QCOMPARE(dialog.seed, nextRandom());
        // Shown before OK, so the user can note it.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("seedShown"))->text(),
                 QStringLiteral("Seed: %1").arg(dialog.seed));
        return;
    }
    // Reached only when all three attempts saw the second change.
    QFAIL("the clock kept changing its second");
}

// --- CEmbryoGrowManual ---

void GrowthDialogsTest::manualListIsSortedAndStartsAtItsFirstEntry()
{
    CEmbryoGrowManual dialog;
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("phaseList"));
    QVERIFY(list);
    QStringList entries;
    for (int row = 0; row < list->count(); ++row) {
        entries << list->item(row)->text();
    }
    // Sorted by text, so "Hydro Interaction" comes before "Hydro PCD". The order matters because
    // the first row is what an untouched dialog returns.
    QCOMPARE(entries,
             (QStringList{"Hydro Interaction PCD Cycles", "Hydro PCD Cycles", "Interaction Growth Cycles",
                          "Shrinkage Interaction PCD Cycles", "Shrinkage PCD Cycles", "Threshold Growth Cycles"}));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(list->selectedItems().size(), 1);
    // Before OK the field holds a preset that differs from the highlighted row: row 0 is "Hydro
    // Interaction PCD Cycles". The list selection is copied into the field only on acceptance.
    QCOMPARE(dialog.selectedParameter, QStringLiteral("Threshold Growth Cycles"));
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
        QVERIFY(!button->isChecked());
    }
}

void GrowthDialogsTest::manualOkTakesTheSelectedEntry()
{
    {
        CEmbryoGrowManual dialog;
        ModalAnswerer answerer;
        answerer.queue([](QWidget* shown) { okButton(*shown)->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // OK without touching the list replaces the preset with the text of row 0.
        QCOMPARE(dialog.selectedParameter, QStringLiteral("Hydro Interaction PCD Cycles"));
        QCOMPARE(dialog.recordMovie, -2);
        QCOMPARE(dialog.ancestorChoice, -2);
    }
    CEmbryoGrowManual dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("phaseList"));
    list->setFocus();
    // End moves the selection to the last row, which sorting makes "Threshold Growth Cycles". That
    // equals the preset, so the case above is the one that proves the copy.
    QTest::keyClick(list, Qt::Key_End);
    okButton(dialog)->click();
    // The dialog was opened with show(), so there is no return value from exec() and the outcome
    // is read from result().
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedParameter, QStringLiteral("Threshold Growth Cycles"));
}

// --- CEmbryoBatch ---

void GrowthDialogsTest::batchDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("count");
    QTest::newRow("untouched") << QString() << false << 0;
    QTest::newRow("digits then letters") << "12abc" << true << 12;
    QTest::newRow("leading blanks") << "  3" << false << 3;
    QTest::newRow("no digits") << "many" << true << 0;
    QTest::newRow("negative") << "-4" << false << -4;
}

void GrowthDialogsTest::batchDialog()
{
    QFETCH(QString, typed);
    QFETCH(bool, check);
    QFETCH(int, count);
    CEmbryoBatch dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter Number of Embryos"));
    ModalAnswerer answerer;
    answerer.queue([typed, check](QWidget* shown) {
        // Real key presses are sent instead of setText, so the rows with letters also show that
        // the box accepts them.
        QTest::keyClicks(shown->findChild<QLineEdit*>(QStringLiteral("embryoCountText")), typed);
        if (check) {
            QTest::mouseClick(shown->findChild<QCheckBox*>(QStringLiteral("recordMovieCheck")), Qt::LeftButton);
        }
        // Return goes to the dialog itself and has to trigger its default button for exec() to
        // report acceptance.
        QTest::keyClick(shown, Qt::Key_Return);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // The typed text is kept unchanged, blanks and letters included; embryoCount() derives the
    // number from it.
    QCOMPARE(dialog.embryoCountText, typed);
    QCOMPARE(dialog.recordMovieCheck, check ? 1 : 0);
    QCOMPARE(dialog.embryoCount(), count);
}

void GrowthDialogsTest::batchCheckBoxShowsItsValue()
{
    struct Case {
        int32_t before;
        Qt::CheckState shown;
        int32_t after;
    };
    // 1 and 2 are shown as checked and partially checked and come back unchanged. Any other value,
    // such as 7 or -1, is shown as unchecked and comes back as 0, so OK can change a field the
    // user did not touch.
    const Case cases[] = {
        {1, Qt::Checked, 1}, {2, Qt::PartiallyChecked, 2}, {7, Qt::Unchecked, 0}, {-1, Qt::Unchecked, 0}};
    for (const Case& c : cases) {
        CEmbryoBatch dialog;
        // The fields are set after construction and before exec(), so the dialog has to load its
        // widgets when it opens, not in its constructor.
        dialog.recordMovieCheck = c.before;
        dialog.embryoCountText = QStringLiteral("5");
        ModalAnswerer answerer;
        Qt::CheckState shown = Qt::Unchecked;
        QString text;
        answerer.queue([&shown, &text](QWidget* open) {
            shown = open->findChild<QCheckBox*>(QStringLiteral("recordMovieCheck"))->checkState();
            text = open->findChild<QLineEdit*>(QStringLiteral("embryoCountText"))->text();
            okButton(*open)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(shown, c.shown);
        QCOMPARE(text, QStringLiteral("5"));
        QCOMPARE(dialog.recordMovieCheck, c.after);
    }
}

// --- CompressionDialog ---

namespace {

// A writer for a small frame, asking chooser for its compression.
void prepareWriter(MovieWriter& writer, CompressionChooser& chooser, const QTemporaryDir& folder)
{
    writer.setFrameFormat(64, 48);
    writer.fileName = folder.filePath(QStringLiteral("embryo.42")).toStdString();
    writer.appendExtension();
    // Only the address is handed over, so the chooser has to exist for as long as the writer may
    // call open().
    writer.setCompressionChooser(&chooser);
}

ModalAnswerer::Answer chooseCodec(MovieCodec codec, int quality)
{
    return [codec, quality](QWidget* shown) {
        auto* codecs = shown->findChild<QComboBox*>(QStringLiteral("codec"));
        // The entry is found by the codec value stored with it, so the order of the list does not
        // matter. A codec that is not listed gives index -1, which clears the selection.
        codecs->setCurrentIndex(codecs->findData(static_cast<int>(codec)));
        shown->findChild<QSlider*>(QStringLiteral("quality"))->setValue(quality);
        // Asks the button box for its standard button, so this works whatever caption the platform
        // gives it.
        shown->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
}

} // namespace

void GrowthDialogsTest::compressionChoiceReachesTheWriter()
{
    QTemporaryDir folder;
    MovieWriter writer;
    CompressionDialog::Chooser chooser;
    prepareWriter(writer, chooser, folder);
    ModalAnswerer answerer;
    answerer.queue(chooseCodec(MovieCodec::mjpeg, 40));
    // With argument 0, open() asks the chooser, which shows the dialog and passes the result into
    // compressionOptions. A return of 0 means the movie is open.
    QCOMPARE(writer.open(0), 0);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(writer.compressionOptions.codec, MovieCodec::mjpeg);
    QCOMPARE(writer.compressionOptions.quality, 40);
    // The buffer has to hold exactly one frame, so its size comes from the frame format; every
    // byte gets the same value because the picture does not matter here.
    writer.writeFrame(std::vector<unsigned char>(writer.frameFormat.sizeImage, 128));
    QCOMPARE(writer.close(), 0);
    QVERIFY(QFileInfo::exists(QString::fromStdString(writer.fileName)));

    // Reused options ask nothing.
    answerer.queue(rejectDialog);
    // With argument 1 the writer uses the stored options. The queued rejection stays unused, which
    // shows that no dialog appeared.
    QCOMPARE(writer.open(1), 0);
    QVERIFY(!answerer.allAnswered());
    QCOMPARE(writer.compressionOptions.codec, MovieCodec::mjpeg);
    QCOMPARE(writer.compressionOptions.quality, 40);
    writer.close();
}

void GrowthDialogsTest::cancelledCompressionOpensNoMovie()
{
    QTemporaryDir folder;
    MovieWriter writer;
    CompressionDialog::Chooser chooser;
    prepareWriter(writer, chooser, folder);
    ModalAnswerer answerer;
    answerer.queue([](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    // Cancelling makes open() return 1, yet lastError stays "Ok". A caller therefore has to look
    // at both to tell a cancelled movie from a failed one.
    QCOMPARE(writer.open(0), 1);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(writer.lastError, std::string("Ok"));
    QVERIFY(!writer.isOpen());
    // Closing is also tried on a writer that never opened, and the folder is checked afterwards so
    // that neither call leaves a file behind.
    writer.close();
    QVERIFY(QDir(folder.path()).isEmpty());
}

void GrowthDialogsTest::compressionDialogOffersMotionJpegInPlaceOfClearedOptions()
{
    QTemporaryDir folder;
    MovieWriter writer;
    CompressionDialog::Chooser chooser;
    prepareWriter(writer, chooser, folder);
    // Values unlike the dialog's own start values, so it would show if open(0) passed them on to
    // the dialog.
    writer.compressionOptions = {MovieCodec::mpeg4, 90};
    ModalAnswerer answerer;
    QString codec;
    bool qualityEnabled = true;
    answerer.queue([&](QWidget* shown) {
        codec = shown->findChild<QComboBox*>(QStringLiteral("codec"))->currentText();
        qualityEnabled = shown->findChild<QSlider*>(QStringLiteral("quality"))->isEnabled();
        // What the dialog offers has to be read before this line, which changes the codec and
        // closes the dialog. chooseCodec returns a function, called here at once on the open
        // dialog.
        chooseCodec(MovieCodec::raw, 0)(shown);
    });
    QCOMPARE(writer.open(0), 0);
    // The options of the last movie are not offered again.
    QCOMPARE(codec, QStringLiteral("Motion JPEG"));
    QVERIFY(qualityEnabled);
    QCOMPARE(writer.compressionOptions.codec, MovieCodec::raw);
    writer.close();
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(GrowthDialogsTest)
#include "tst_growth_dialogs.moc"

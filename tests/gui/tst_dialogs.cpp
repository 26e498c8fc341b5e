// The image size box, the self-closing notice and the status-bar progress bar.
#include "ModalAnswerer.h"
#include "app/CProgressBar.h"
#include "dialogs/CDelayMessageBox2.h"
#include "dialogs/CImageSize.h"
#include "platform/FileFilter.h"
#include "platform/FrameStatusBar.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

// init() and cleanup() run around all tests here, including those on dialogs that make no use of
// frame_. The status bar tests get their bar from statusBarWithPane(), which builds it inside the
// current frame.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void imageSizeBounds_data();
    void imageSizeBounds();
    void imageSizeOpensWithItsValue();
    void fileFiltersInQtForm();

    void delayBoxCountsDownAndCloses();
    void delayBoxSwallowsKeysWhileCounting();
    void delayBoxWithZeroSeconds();

    void init();
    void cleanup();
    void emptyMessageBarTakesFortyPercent();
    void messageMovesTheBarRight();
    void stepsWrapAroundAndEmptyRangeStaysPut();
    void clearAndDestructionRestoreReady();
    void hiddenBarKeepsThePaneText();
    void noStatusBarNoWindow();

private:
    // A main window whose status bar pane 0 is exactly paneWidth pixels wide.
    FrameStatusBar* statusBarWithPane(int paneWidth);

    // Replaced for each test; it owns the status bar through the Qt parent relation.
    std::unique_ptr<QMainWindow> frame_;
};

// --- CImageSize ---

void DialogsTest::imageSizeBounds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("message");

    // Two kinds of refusal are told apart: input that does not begin with a number, and a number
    // outside 128 to 2500.
    const QString range = QStringLiteral("Please enter an integer between 128 and 2500.");
    const QString integer = QStringLiteral("Please enter an integer.");
    QTest::newRow("127") << "127" << false << 0 << range;
    QTest::newRow("128") << "128" << true << 128 << QString();
    QTest::newRow("2500") << "2500" << true << 2500 << QString();
    QTest::newRow("2501") << "2501" << false << 0 << range;
    QTest::newRow("empty") << "" << false << 0 << integer;
    QTest::newRow("letters") << "abc" << false << 0 << integer;
    // Leading digits are enough; what follows them is ignored.
    QTest::newRow("digits then letters") << "300px" << true << 300 << QString();
    QTest::newRow("leading blanks and sign") << "  +640" << true << 640 << QString();
    QTest::newRow("negative") << "-512" << false << 0 << range;
    // 65664 is 65536 + 128, so cut to 16 bits it would become an accepted 128. The range has to be
    // checked before any narrowing.
    QTest::newRow("wraps in 16 bits") << "65664" << false << 0 << range;
    // A number too large for 64 bits still counts as a number, so the range message is expected
    // and not the one for missing digits.
    QTest::newRow("beyond 64 bits") << "99999999999999999999999" << false << 0 << range;
}

// Calls accept() directly, as the OK button would. Accepted input closes the dialog and sets
// imageSize; refused input leaves the dialog open, imageSize at 0 and one message shown.
void DialogsTest::imageSizeBounds()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, size);
    QFETCH(QString, message);

    CImageSize dialog;
    dialog.show();
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("imageSize"));
    QVERIFY(box);
    box->setText(typed);
    // In place before accept(), which opens the message box and does not return until it is
    // answered.
    ModalAnswerer answerer;
    dialog.accept();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(int(dialog.imageSize), size);
    if (message.isEmpty()) {
        QVERIFY(answerer.messages().isEmpty());
    } else {
        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(answerer.messages().first().caption, QStringLiteral("embryo"));
    }
}

// A value set before exec() appears in the edit field. Even 0 is shown unchanged, as the range
// matters only on accepting.
void DialogsTest::imageSizeOpensWithItsValue()
{
    CImageSize dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save Image Size"));
    dialog.imageSize = 0;
    ModalAnswerer answerer;
    QString shown;
    answerer.queue([&shown](QWidget* open) {
        shown = open->findChild<QLineEdit*>(QStringLiteral("imageSize"))->text();
        static_cast<QDialog*>(open)->reject();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(shown, QStringLiteral("0"));
}

void DialogsTest::fileFiltersInQtForm()
{
    // The input is a list of description and pattern pairs separated by bars and ended by a double
    // bar. A description that already carries its pattern in parentheses is not given a second
    // one.
    QCOMPARE(FileFilter::toQt(QStringLiteral("Embryo Files(*.obj)|*.obj||")), QStringList{"Embryo Files(*.obj)"});
    // Semicolons between patterns become blanks, "JPEG" has no parentheses and gets its pattern
    // appended, and everything after the double bar is dropped.
    QCOMPARE(FileFilter::toQt(QStringLiteral("BMP (*.bmp;*.dib)|*.bmp;*.dib|JPEG|*.jpg||ignored|*.x|")),
             (QStringList{"BMP (*.bmp *.dib)", "JPEG(*.jpg)"}));
}

// --- CDelayMessageBox2 ---

namespace {

// Null when no modal window is active or when it is not a message box.
QMessageBox* shownBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Calls act once with the message box, the first time the event loop runs while one is shown.
void whenBoxShown(QObject* context, const std::function<void(QMessageBox*)>& act)
{
    // Has to be set up before the box is shown, because show() blocks in its own event loop and
    // the timer fires inside that loop.
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QMessageBox* box = shownBox()) {
            // The timer is stopped before act runs, since act may process events and would
            // otherwise be called again. deleteLater() is used because the timer is still emitting
            // its signal.
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start(0);
}

} // namespace

// Ticks of 100 milliseconds stand in for seconds. Two of them take at least 200, and the box
// closes without any input.
void DialogsTest::delayBoxCountsDownAndCloses()
{
    CDelayMessageBox2 notice;
    notice.setTickMilliseconds(100);
    QStringList captions;
    QString text;
    whenBoxShown(this, [&](QMessageBox* box) {
        text = box->text();
        captions << box->windowTitle();
        // The first caption was stored above; this connection adds the later ones, which gives the
        // sequence 2, 1, 0.
        connect(box, &QWidget::windowTitleChanged, [&captions](const QString& title) { captions << title; });
    });
    QElapsedTimer clock;
    clock.start();
    notice.show(2, QStringLiteral("using default size 512x512"));
    QVERIFY(clock.elapsed() >= 200);
    QCOMPARE(text, QStringLiteral("using default size 512x512"));
    QCOMPARE(captions, (QStringList{"2 seconds remaining", "1 seconds remaining", "0 seconds remaining"}));
    QCOMPARE(notice.remainingSeconds, 0);
}

// Sends Return, Enter, Escape, a click and a close request during the single tick of 300
// milliseconds. The box has to survive them all.
void DialogsTest::delayBoxSwallowsKeysWhileCounting()
{
    CDelayMessageBox2 notice;
    notice.setTickMilliseconds(300);
    bool stillShown = false;
    bool buttonDisabled = false;
    bool buttonEnabledAtZero = false;
    whenBoxShown(this, [&](QMessageBox* box) {
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        buttonDisabled = !ok->isEnabled();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::mouseClick(ok, Qt::LeftButton);
        box->close();
        // The results are stored and checked after show() returns, because a failing QVERIFY in
        // the handler would leave only the handler.
        stillShown = box->isVisible();
        connect(box, &QWidget::windowTitleChanged,
                [&buttonEnabledAtZero, ok](const QString&) { buttonEnabledAtZero = ok->isEnabled(); });
    });
    QElapsedTimer clock;
    clock.start();
    notice.show(1, QStringLiteral("wait"));
    QVERIFY(buttonDisabled);
    QVERIFY(stillShown);
    QVERIFY(clock.elapsed() >= 300);
    QVERIFY(!buttonEnabledAtZero); // the caption changes before the button comes back
}

void DialogsTest::delayBoxWithZeroSeconds()
{
    CDelayMessageBox2 notice;
    notice.setTickMilliseconds(100);
    QString caption;
    whenBoxShown(this, [&caption](QMessageBox* box) { caption = box->windowTitle(); });
    QElapsedTimer clock;
    clock.start();
    notice.show(0, QStringLiteral("now"));
    QCOMPARE(caption, QStringLiteral("0 seconds remaining"));
    // Zero seconds still keeps the box up for one full tick.
    QVERIFY(clock.elapsed() >= 100);
}

// --- CProgressBar ---

void DialogsTest::init()
{
    // A fresh frame keeps the size and pane text of one test from reaching the next.
    frame_ = std::make_unique<QMainWindow>();
}

void DialogsTest::cleanup()
{
    // Destroys the status bar along with the frame. The progress bars are locals of the tests and
    // are already gone by then.
    frame_.reset();
}

FrameStatusBar* DialogsTest::statusBarWithPane(int paneWidth)
{
    auto* bar = new FrameStatusBar(frame_.get());
    frame_->setStatusBar(bar);
    frame_->resize(800, 300);
    frame_->show();
    // Corrects the frame by the pane's error: at 800 pixels with a pane of 540 and a target of
    // 400, the new width is 660. The layout may not follow at once, so this is repeated up to ten
    // times, and a caller gets the bar even if the width was not reached.
    for (int attempt = 0; attempt < 10 && bar->paneRect(0).width() != paneWidth; ++attempt) {
        frame_->resize(frame_->width() + paneWidth - bar->paneRect(0).width(), 300);
        QCoreApplication::processEvents();
    }
    return bar;
}

// Without a message the bar starts at the pane's left edge and takes 40 % of the width, here 160
// of 400. A tenth of the height stays free above and below: a height of 22 gives a margin of 2 and
// a bar of 18.
void DialogsTest::emptyMessageBarTakesFortyPercent()
{
    FrameStatusBar* bar = statusBarWithPane(400);
    QCOMPARE(bar->paneRect(0).width(), 400);
    CProgressBar progress(bar, QString());
    const QRect pane = bar->paneRect(0);
    QCOMPARE(progress.barRect().left(), pane.left());
    QCOMPARE(progress.barRect().width(), 160);
    QCOMPARE(progress.barRect().top(), pane.top() + pane.height() / 10);
    QCOMPARE(progress.barRect().height(), pane.height() - 2 * (pane.height() / 10));
}

void DialogsTest::messageMovesTheBarRight()
{
    FrameStatusBar* bar = statusBarWithPane(400);
    const QString message = QStringLiteral("growing embryo ...");
    CProgressBar progress(bar, message);
    const QFontMetrics metrics(bar->font());
    const QRect pane = bar->paneRect(0);
    // The bar starts after the message and a gap of four blanks, measured in the status bar's
    // font.
    const int left = pane.left() + metrics.horizontalAdvance(message) + 4 * metrics.horizontalAdvance(QLatin1Char(' '));
    QCOMPARE(progress.barRect().left(), left);
    // The right edge moves left by 60 % of the remaining width, rounded down.
    const int remaining = pane.left() + 400 - left;
    // The order of the integer operations matters: for 287 remaining pixels, 287 * 60 / 100 = 172
    // are taken off and 115 are left.
    QCOMPARE(progress.barRect().width(), remaining - remaining * 60 / 100);
    QCOMPARE(bar->paneText(0), message);

    // The bar follows the pane when the frame changes its width.
    frame_->resize(frame_->width() + 100, frame_->height());
    QCoreApplication::processEvents();
    // The 100 pixels added to the frame all go to the pane, while the message keeps its width.
    QCOMPARE(progress.barRect().width(), (remaining + 100) - (remaining + 100) * 60 / 100);
}

void DialogsTest::stepsWrapAroundAndEmptyRangeStaysPut()
{
    FrameStatusBar* bar = statusBarWithPane(400);
    CProgressBar progress(bar, QStringLiteral("x"));
    // The upper limit is itself a position, so the step after 3 goes back to 0.
    progress.SetRange(0, 3);
    QVector<int> positions;
    for (int i = 0; i < 5; ++i) {
        progress.StepIt();
        positions << progress.position();
    }
    QCOMPARE(positions, (QVector<int>{1, 2, 3, 0, 1}));

    // With equal limits there is nowhere to step to, and the position stays at 0.
    progress.SetRange(0, 0);
    progress.StepIt();
    progress.StepIt();
    QCOMPARE(progress.position(), 0);
}

void DialogsTest::clearAndDestructionRestoreReady()
{
    FrameStatusBar* bar = statusBarWithPane(400);
    // The earlier text is not restored later: both Clear() and the destructor put "Ready" in the
    // pane.
    bar->setPaneText(0, QStringLiteral("something else"));
    {
        CProgressBar progress(bar, QStringLiteral("growing embryo ..."));
        progress.SetText(QStringLiteral("threshold growth cycle 1"));
        QCOMPARE(bar->paneText(0), QStringLiteral("threshold growth cycle 1"));
        progress.Clear();
        QCOMPARE(bar->paneText(0), QStringLiteral("Ready"));
        progress.StepIt();
        QCOMPARE(bar->paneText(0), QStringLiteral("Ready")); // until the next layout
        // StepIt() has brought the cleared bar back, so SetText() writes to the pane again.
        // Without that step the pane would keep "Ready", as hiddenBarKeepsThePaneText() shows.
        progress.SetText(QStringLiteral("removal"));
        QCOMPARE(bar->paneText(0), QStringLiteral("removal"));
    }
    QCOMPARE(bar->paneText(0), QStringLiteral("Ready"));
    // The destructor also removes the progress widget from the status bar and does not leave it to
    // the parent.
    QVERIFY(bar->findChildren<QProgressBar*>().isEmpty());
}

void DialogsTest::hiddenBarKeepsThePaneText()
{
    FrameStatusBar* bar = statusBarWithPane(400);
    CProgressBar progress(bar, QStringLiteral("first"));
    progress.Clear();
    const QRect before = progress.barRect();
    // While the bar is hidden, a new text still moves its place, but the pane is left alone.
    progress.SetText(QStringLiteral("a much longer text than the first"));
    QCOMPARE(bar->paneText(0), QStringLiteral("Ready"));
    QVERIFY(progress.barRect().left() > before.left());
}

// Without a status bar no widget is created, and the calls have to pass without effect: even after
// a range and a step the position is 0.
void DialogsTest::noStatusBarNoWindow()
{
    CProgressBar progress(nullptr, QStringLiteral("growing embryo ..."));
    QVERIFY(!progress.hasWindow());
    progress.SetRange(0, 10);
    progress.StepIt();
    progress.SetText(QStringLiteral("x"));
    progress.Clear();
    QCOMPARE(progress.position(), 0);
}

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"

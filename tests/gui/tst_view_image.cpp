// What the desktop saves of an embryo file's view is what kelmora-cli render makes of the file:
// one scene, one headlight, the same pixels.
#include "ModalAnswerer.h"
#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/CTavrinDoc.h"
#include "app/CTavrinView.h"
#include "app/CommandTable.h"
#include "platform/ExaminerViewer.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// One CTavrinApp, started in initTestCase, serves both data rows. For a row, saveFromTheView
// drives the desktop's own save command and hands back the path of the PNG; the test then has the
// command line render the same file at the same size and compares the two images pixel by pixel.
class ViewImageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void saveGivesTheCommandLinesPixels_data();
    void saveGivesTheCommandLinesPixels();

private:
    CMainFrame* frame() const { return app_->mainFrame(); }
    QString saveFromTheView(const QString& embryoFile);

    std::unique_ptr<CTavrinApp> app_;
    QTemporaryDir folder_;
};

void ViewImageTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    app_ = std::make_unique<CTavrinApp>();
    QVERIFY(app_->InitInstance());
    QVERIFY(QTest::qWaitForWindowExposed(frame()));
}

void ViewImageTest::cleanup()
{
    frame()->mdiArea()->closeAllSubWindows();
    // Objects given to deleteLater would otherwise wait for the next return to the event loop;
    // sending the posted deletions here lets the next row start without the windows of this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns the path of the saved picture, or an empty string when opening, exposing the view or
// saving failed, which the caller checks before it reads the file.
QString ViewImageTest::saveFromTheView(const QString& embryoFile)
{
    if (!app_->OpenDocumentFile(embryoFile)) {
        return QString();
    }
    CTavrinView* view = frame()->activeEmbryoView();
    if (!view || !QTest::qWaitForWindowExposed(view)) {
        return QString();
    }
    ModalAnswerer answerer;
    // Both answers are queued before the command runs, in the order the dialogs come up: first the
    // image size, then the file name.
    answerer.queue([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("imageSize"))->setText(QStringLiteral("512"));
        static_cast<QDialog*>(dialog)->accept();
    });
    // For icosahedron.obj this gives icosahedron.app.png; the command line's picture ends in
    // .cli.png, so the two can share the folder.
    const QString saved = folder_.filePath(QFileInfo(embryoFile).completeBaseName() + QStringLiteral(".app.png"));
    answerer.queue([saved](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->selectFile(saved);
        // QFileDialog declares accept() protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(files, "accept");
    });
    frame()->execute(fileSave);
    if (!answerer.allAnswered() || !answerer.messages().isEmpty()) {
        qWarning() << "save answered" << answerer.allAnswered() << "messages" << answerer.texts();
        return QString();
    }
    return saved;
}

void ViewImageTest::saveGivesTheCommandLinesPixels_data()
{
    QTest::addColumn<QString>("embryoFile");
    QTest::newRow("icosahedron") << QStringLiteral(KELMORA_GUI_TEST_DATA "/icosahedron.obj");
    QTest::newRow("grown embryo") << QStringLiteral(KELMORA_GOLDEN_EMBRYO);
}

void ViewImageTest::saveGivesTheCommandLinesPixels()
{
    QFETCH(QString, embryoFile);
    const QString saved = saveFromTheView(embryoFile);
    QVERIFY(!saved.isEmpty());

    const QString rendered = folder_.filePath(QFileInfo(embryoFile).completeBaseName() + QStringLiteral(".cli.png"));
    QCOMPARE(
        QProcess::execute(QStringLiteral(KELMORA_CLI), {QStringLiteral("render"), embryoFile, QStringLiteral("--size"),
                                                        QStringLiteral("512"), QStringLiteral("-o"), rendered}),
        0);

    // A picture that cannot be loaded becomes a null image, whose size fails the checks below
    // before a pixel is read.
    const QImage app = QImage(saved).convertToFormat(QImage::Format_RGB888);
    const QImage cli = QImage(rendered).convertToFormat(QImage::Format_RGB888);
    QCOMPARE(app.size(), QSize(512, 512));
    QCOMPARE(cli.size(), QSize(512, 512));
    int differing = 0;
    int largest = 0;
    int lit = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const QRgb a = app.pixel(x, y);
            const QRgb c = cli.pixel(x, y);
            // The largest of the three channel differences: (10,20,30) against (12,20,25) counts
            // as 5.
            const int difference =
                qMax(qAbs(qRed(a) - qRed(c)), qMax(qAbs(qGreen(a) - qGreen(c)), qAbs(qBlue(a) - qBlue(c))));
            differing += difference > 0;
            largest = qMax(largest, difference);
            lit += a != qRgb(0, 0, 0);
        }
    }
    // A picture of the embryo, not of an empty view.
    QVERIFY2(lit > 512 * 512 / 100, qPrintable(QString::number(lit)));
    QVERIFY2(differing == 0,
             qPrintable(QStringLiteral("%1 pixels differ, by up to %2 levels").arg(differing).arg(largest)));
}

QTEST_MAIN(ViewImageTest)
#include "tst_view_image.moc"

// The Texture menu and Create Scene in the desktop application: a composed scene made right after
// start-up saves the picture kelmora-cli scene makes from the same files, every refusal gives its
// message and leaves no document or texture changed, and the texture commands act on an opened
// embryo.
#include "ModalAnswerer.h"
#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/CTavrinDoc.h"
#include "app/CTavrinView.h"
#include "app/CommandTable.h"
#include "platform/DocumentTemplate.h"
#include "platform/ExaminerViewer.h"
#include "platform/FrameStatusBar.h"
#include "render/OffscreenRenderer.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTextureCoordinatePlane.h>
#include <Inventor/nodes/SoTextureCoordinateSphere.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The first count of the grown background embryos, copied as bg01.obj, bg02.obj, ...: names that
// every file dialog lists in the same order as they were typed.
QStringList copyBackground(const QTemporaryDir& folder, int count)
{
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        // Pads the number to two digits, so 7 becomes bg07.obj. Without the zero, bg10.obj would
        // sort before bg2.obj and the dialog's order would differ from the typed one.
        const QString target = folder.filePath(QStringLiteral("bg%1.obj").arg(i, 2, 10, QLatin1Char('0')));
        QFile::copy(QStringLiteral(KELMORA_BACKGROUND_EMBRYOS "/embryo.%1.obj").arg(i), target);
        paths << target;
    }
    return paths;
}

// Answers the next file dialog with the files, all in one folder; an empty list cancels it.
void chooseFiles(ModalAnswerer& answerer, const QStringList& paths)
{
    // The list is captured by value, because the answer runs only when the dialog opens, after
    // this function has returned.
    answerer.queue([paths](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        if (paths.isEmpty()) {
            files->reject();
            return;
        }
        // Set before the names are typed, because they carry no path and are looked up in the
        // dialog's current folder.
        files->setDirectory(QFileInfo(paths.first()).absolutePath());
        QStringList names;
        for (const QString& path : paths) {
            // Several files are typed as "bg01.obj" "bg02.obj", each in quotes with a space
            // between them, which is how Qt's file dialog takes a multiple selection. A single
            // name goes in bare.
            names
                << (paths.size() > 1 ? QStringLiteral("\"%1\"") : QStringLiteral("%1")).arg(QFileInfo(path).fileName());
        }
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(names.join(QLatin1Char(' ')));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(files, "accept");
    });
}

// Answers the texture size box with width and height; an invalid size cancels it.
void chooseTextureSize(ModalAnswerer& answerer, QSize size)
{
    answerer.queue([size](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Texture Settings"));
        // The box must open with 0 each time, so a size chosen earlier may not show up again.
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("textureWidth"))->text(), QStringLiteral("0"));
        if (!size.isValid()) {
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("textureWidth"))->setText(QString::number(size.width()));
        dialog->findChild<QLineEdit*>(QStringLiteral("textureHeight"))->setText(QString::number(size.height()));
        static_cast<QDialog*>(dialog)->accept();
    });
}

// Reads the size from the texture's image field and ignores the pixels. A texture without an image
// gives 0 x 0, which the refusal test uses to tell that nothing was loaded.
QSize imageSize(SoTexture2* texture)
{
    SbVec2s size;
    int components = 0;
    texture->image.getValue(size, components);
    return QSize(size[0], size[1]);
}

// What the view shows, rendered off screen at 128 x 128.
std::vector<unsigned char> viewPicture(CTavrinView* view)
{
    // Rendering off screen at a fixed size makes two pictures comparable byte by byte, whatever
    // the size of the window.
    OffscreenRenderer renderer;
    renderer.setViewportSize(128, 128);
    renderer.render(view->viewer()->renderGraph());
    return renderer.getBuffer();
}

} // namespace

// The slots run in the order they are declared, on one application and one folder of embryo
// copies. Each test queues its dialog answers in the order the command will ask for them, runs the
// command, and then checks the messages and the document.
class TexturesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First: it relies on the generator being as it is at start-up.
    void sceneRightAfterStartSavesWhatTheCommandLineMakes();
    void sceneRefusalsDiscardTheNewDocument_data();
    void sceneRefusalsDiscardTheNewDocument();
    void newAfterCreateSceneComposesAgain();
    void createTextureChangesTheView();
    void textureRefusalsKeepTheTexture();
    void loadTextureAndMethods();

private:
    CMainFrame* frame() const { return app_->mainFrame(); }
    CTavrinDoc* openEmbryo();

    std::unique_ptr<CTavrinApp> app_;
    QTemporaryDir folder_;
    QStringList background_;
    // Texts put into the first status pane since the test began. A progress text is soon replaced,
    // so it has to be collected as it appears.
    QStringList statusTexts_;
};

void TexturesTest::initTestCase()
{
    app_ = std::make_unique<CTavrinApp>();
    QVERIFY(app_->InitInstance());
    QVERIFY(QTest::qWaitForWindowExposed(frame()));
    // Fifty is the smallest number of background files that the texture commands accept, so tests
    // pass the whole list to succeed and its first 49 to be refused.
    background_ = copyBackground(folder_, 50);
    QVERIFY(QFile::exists(background_.last()));
    connect(frame()->GetMessageBar(), &FrameStatusBar::paneTextSet, this, [this](int pane, const QString& text) {
        if (pane == 0) {
            statusTexts_ << text;
        }
    });
}

void TexturesTest::init()
{
    statusTexts_.clear();
}

void TexturesTest::cleanup()
{
    frame()->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens bg08.obj. Null means that no embryo document came of it or that its view did not appear in
// time, so callers check the result.
CTavrinDoc* TexturesTest::openEmbryo()
{
    auto* document = qobject_cast<CTavrinDoc*>(app_->OpenDocumentFile(background_[7]));
    if (document && !QTest::qWaitForWindowExposed(frame()->activeEmbryoView())) {
        return nullptr;
    }
    return document;
}

void TexturesTest::sceneRightAfterStartSavesWhatTheCommandLineMakes()
{
    const QString foreground = background_[4];
    ModalAnswerer answerer;
    // The size box comes first, then the background files, then the foreground. The two prompts
    // between them are recorded as messages and use up none of these answers.
    chooseTextureSize(answerer, QSize(64, 64));
    chooseFiles(answerer, background_);
    chooseFiles(answerer, {foreground});
    QVERIFY(frame()->action(createScene)->isEnabled());
    frame()->execute(createScene);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.texts(),
             (QStringList{"please select the background embryos", "Please select a forground embryo"}));
    QCOMPARE(app_->newDocumentMode, 1);

    CTavrinDoc* scene = frame()->activeEmbryoDocument();
    QVERIFY(scene);
    QCOMPARE(scene->isScene, 1);
    QCOMPARE(scene->noTextureCoordinateNode, 1);
    QCOMPARE(scene->root()->getNumChildren(), 27);
    // A scene leaves the document's own texture node null, so imageSize() must not be called on
    // it. To match, the commands that make or load a texture are disabled, while the spherical
    // mapping stays available.
    QVERIFY(!scene->nodes.texture);
    QVERIFY(statusTexts_.contains(QStringLiteral("creating scence ...")));
    // The progress text was shown during the work, and the pane must be back to its idle text by
    // the time the command returns.
    QCOMPARE(frame()->GetMessageBar()->paneText(0), FrameStatusBar::idleMessage());
    QVERIFY(!frame()->action(createTexture)->isEnabled());
    QVERIFY(!frame()->action(loadTexture)->isEnabled());
    QVERIFY(frame()->action(textureSpherical)->isEnabled());

    // Saving a scene asks twice, first for the picture size and then for the file, so two answers
    // are queued.
    answerer.queue([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("imageSize"))->setText(QStringLiteral("512"));
        static_cast<QDialog*>(dialog)->accept();
    });
    const QString saved = folder_.filePath(QStringLiteral("app-scene.png"));
    answerer.queue([saved](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->selectFile(saved);
        QMetaObject::invokeMethod(files, "accept");
    });
    frame()->execute(fileSave);
    QVERIFY(answerer.allAnswered());

    const QString made = folder_.filePath(QStringLiteral("cli-scene.png"));
    // No seed is passed, so the two pictures can agree only if both programs draw from a generator
    // in its start-up state. The background files come last, in the order they were chosen in the
    // application.
    QStringList arguments{"scene", "--foreground", foreground, "--size", "512", "--quiet", "-o", made};
    arguments << background_;
    QCOMPARE(QProcess::execute(QStringLiteral(KELMORA_CLI), arguments), 0);

    // Both pictures are brought to one format without alpha, so that a black pixel equals qRgb(0,
    // 0, 0) in either. A file that could not be loaded gives an empty image, which the size checks
    // then catch.
    const QImage app = QImage(saved).convertToFormat(QImage::Format_RGB888);
    const QImage cli = QImage(made).convertToFormat(QImage::Format_RGB888);
    QCOMPARE(app.size(), QSize(512, 512));
    QCOMPARE(cli.size(), QSize(512, 512));
    // The same scene from the same draws, seen under the same headlight.
    int differing = 0;
    int silhouette = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const QRgb a = app.pixel(x, y);
            const QRgb c = cli.pixel(x, y);
            // Counts the pixels that are black in just one of the pictures, which happens where
            // the outline of the objects differs.
            silhouette += (a == qRgb(0, 0, 0)) != (c == qRgb(0, 0, 0));
            // Counts a pixel when any colour channel is more than 40 apart: 200 against 240 still
            // passes, 200 against 241 counts. Small differences in shading are thus let through.
            differing +=
                qAbs(qRed(a) - qRed(c)) > 40 || qAbs(qGreen(a) - qGreen(c)) > 40 || qAbs(qBlue(a) - qBlue(c)) > 40;
        }
    }
    // Of the 262144 pixels, fewer than 262 may differ in outline and fewer than 5242 in colour.
    // The outline limit is the tighter one, since a misplaced embryo shows there first.
    QVERIFY2(silhouette < 512 * 512 / 1000, qPrintable(QString::number(silhouette)));
    QVERIFY2(differing < 512 * 512 / 50, qPrintable(QString::number(differing)));
}

void TexturesTest::sceneRefusalsDiscardTheNewDocument_data()
{
    QTest::addColumn<bool>("sizeChosen");
    QTest::addColumn<int>("backgroundCount"); // -1: the background dialog is not reached
    QTest::addColumn<QString>("foreground");  // empty: cancelled or not reached
    QTest::addColumn<QStringList>("messages");

    const QString prompt = QStringLiteral("please select the background embryos");
    const QString forground = QStringLiteral("Please select a forground embryo");
    const QString cancelled = QStringLiteral("Texture operation cancelled");
    // Each row stops one step later than the one before it, up to the foreground file, so the
    // messages grow by the prompts passed on the way. A count of 0 means that the background
    // dialog opens and is cancelled, unlike -1.
    QTest::newRow("size box cancelled") << false << -1 << QString() << QStringList{"Scence operation cancelled"};
    QTest::newRow("background cancelled") << true << 0 << QString() << QStringList{prompt, cancelled};
    QTest::newRow("49 background files") << true << 49 << QString()
                                         << QStringList{prompt, "Please select at least 50 background texture embryos"};
    QTest::newRow("foreground cancelled") << true << 50 << QString() << QStringList{prompt, forground, cancelled};
    QTest::newRow("foreground unreadable")
        << true << 50 << QStringLiteral(KELMORA_GUI_TEST_DATA "/../../data/malformed/negative_cells.obj")
        << QStringList{prompt, forground, "negative"};
}

void TexturesTest::sceneRefusalsDiscardTheNewDocument()
{
    QFETCH(bool, sizeChosen);
    QFETCH(int, backgroundCount);
    QFETCH(QString, foreground);
    QFETCH(QStringList, messages);

    ModalAnswerer answerer;
    chooseTextureSize(answerer, sizeChosen ? QSize(16, 16) : QSize());
    if (backgroundCount >= 0) {
        chooseFiles(answerer, background_.mid(0, backgroundCount));
    }
    // The foreground dialog is reached only with at least 50 background files. Queueing an answer
    // for a dialog that never opens would leave it over and fail allAnswered().
    if (backgroundCount >= 50) {
        chooseFiles(answerer, foreground.isEmpty() ? QStringList() : QStringList{foreground});
    }
    frame()->execute(createScene);
    QVERIFY(answerer.allAnswered());
    // Must come before the loop: it ends the test when there are too few messages, so the index
    // below stays within the list.
    QCOMPARE(answerer.texts().size(), messages.size());
    for (int i = 0; i < messages.size(); ++i) {
        // Compared by containing, because a row may give only part of the text, such as "negative"
        // for the unreadable file.
        QVERIFY2(answerer.texts()[i].contains(messages[i]), qPrintable(answerer.texts()[i]));
    }
    // Although the command makes a new document, a refusal at any step must leave no child window
    // behind.
    QVERIFY(frame()->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(frame()->GetMessageBar()->paneText(0), FrameStatusBar::idleMessage());
}

void TexturesTest::newAfterCreateSceneComposesAgain()
{
    // Set by hand to the value Create Scene leaves behind, so this test doesn't depend on an
    // earlier one. With it, a plain new document asks for the texture size as Create Scene does,
    // and cancelling that gives no document.
    app_->newDocumentMode = 1;
    ModalAnswerer answerer;
    chooseTextureSize(answerer, QSize());
    QVERIFY(!app_->newDocument(*app_->templates().front()));
    QCOMPARE(answerer.texts(), QStringList{"Scence operation cancelled"});
}

void TexturesTest::createTextureChangesTheView()
{
    CTavrinDoc* document = openEmbryo();
    QVERIFY(document);
    QVERIFY(frame()->action(createTexture)->isEnabled());
    QVERIFY(frame()->action(loadTexture)->isEnabled());
    QVERIFY(!frame()->action(bumpMap)->isEnabled());
    QCOMPARE(frame()->action(createTexture)->text(), QStringLiteral("Create Te&xture\tCtrl+X"));
    // The menu text after the tab only displays Ctrl+X. The action itself has no shortcut, because
    // the key belongs to Cut, and two actions with the same key would make it ambiguous.
    QVERIFY(frame()->action(createTexture)->shortcut().isEmpty());
    QCOMPARE(frame()->action(editCut)->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    // Taken before the command, so the last check can tell that the new texture reaches the
    // picture and not just the texture node.
    const std::vector<unsigned char> before = viewPicture(frame()->activeEmbryoView());

    ModalAnswerer answerer;
    // Uses both ends of the allowed range at once. As the sides differ, swapping width and height
    // would show in the image size.
    chooseTextureSize(answerer, QSize(16, 1024));
    chooseFiles(answerer, background_);
    frame()->execute(createTexture);
    QVERIFY(answerer.allAnswered());
    QVERIFY(answerer.messages().isEmpty());
    QCOMPARE(imageSize(document->nodes.texture), QSize(16, 1024));
    QVERIFY(viewPicture(frame()->activeEmbryoView()) != before);
}

void TexturesTest::textureRefusalsKeepTheTexture()
{
    CTavrinDoc* document = openEmbryo();
    QVERIFY(document);
    QTemporaryDir broken;
    QStringList unreadable;
    // Fifty copies, broken10.obj to broken59.obj, are enough to pass the check on the number of
    // files, so the refusal has to come from reading them.
    for (int i = 10; i < 60; ++i) {
        unreadable << broken.filePath(QStringLiteral("broken%1.obj").arg(i));
        QFile::copy(QStringLiteral(KELMORA_GUI_TEST_DATA "/../../data/malformed/negative_cells.obj"),
                    unreadable.last());
    }
    const struct {
        QSize size;
        QStringList files;
        bool filesAsked;
        QString message;
    } cases[] = {
        {QSize(), {}, false, "Texture operation cancelled"},
        {QSize(32, 32), {}, true, "Texture operation cancelled"},
        {QSize(32, 32), background_.mid(0, 49), true, "Please select at least 50 background texture embryos"},
        {QSize(32, 32), unreadable, true, "negative"},
    };
    for (const auto& c : cases) {
        ModalAnswerer answerer;
        chooseTextureSize(answerer, c.size);
        // When the size box is cancelled the file dialog never opens, so no answer may be queued
        // for it. In the second case it does open, and the empty list cancels it.
        if (c.filesAsked) {
            chooseFiles(answerer, c.files);
        }
        frame()->execute(createTexture);
        QVERIFY(answerer.allAnswered());
        QCOMPARE(answerer.texts().size(), 1);
        QVERIFY2(answerer.texts().first().contains(c.message), qPrintable(answerer.texts().first()));
        // The embryo opens without a texture image, so 0 x 0 after each refusal means that not
        // even a blank image of the requested size was put in.
        QCOMPARE(imageSize(document->nodes.texture), QSize(0, 0));
    }
}

void TexturesTest::loadTextureAndMethods()
{
    CTavrinDoc* document = openEmbryo();
    QVERIFY(document);
    // A size of 3 x 2 is unlike the sizes used elsewhere here, so finding it in the texture shows
    // that it came from this file.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = folder_.filePath(QStringLiteral("picture.png"));
    QVERIFY(picture.save(png));

    ModalAnswerer answerer;
    chooseFiles(answerer, {png});
    frame()->execute(loadTexture);
    // An embryo file is no picture and is refused with a message. The first load adds none, which
    // is why only two messages are expected for three commands.
    chooseFiles(answerer, {background_.first()});
    frame()->execute(loadTexture);
    chooseFiles(answerer, {});
    frame()->execute(loadTexture);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.texts(), (QStringList{"Not a valid image type", "Texture operation cancelled"}));
    // Neither the refused file nor the cancelled dialog may replace the picture loaded first.
    QCOMPARE(imageSize(document->nodes.texture), QSize(3, 2));

    const int children = document->root()->getNumChildren();
    // Run twice to show that the mapping node is not added again. If the root had 5 children, it
    // has 6 after both calls, and still 6 after the spherical command, which replaces the plane at
    // the front.
    frame()->execute(texturePlane);
    frame()->execute(texturePlane);
    QCOMPARE(document->root()->getNumChildren(), children + 1);
    // The mapping node has to be the first child, because in Open Inventor a property node affects
    // only what is traversed after it.
    QVERIFY(dynamic_cast<SoTextureCoordinatePlane*>(document->root()->getChild(0)));
    frame()->execute(textureSpherical);
    QCOMPARE(document->root()->getNumChildren(), children + 1);
    QVERIFY(dynamic_cast<SoTextureCoordinateSphere*>(document->root()->getChild(0)));
    // Changing the mapping leaves the loaded picture alone.
    QCOMPARE(imageSize(document->nodes.texture), QSize(3, 2));
}

// Runs the slots in declaration order, which the scene test counts on by being first: nothing
// before it has then drawn from the random generator through these tests.
QTEST_MAIN(TexturesTest)
#include "tst_textures.moc"

// The desktop application as a user meets it: the main frame, opening embryo files (and the
// refusals), views of one document, saving the view as an image, printing and closing.
#include "ModalAnswerer.h"
#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/CTavrinDoc.h"
#include "app/CTavrinView.h"
#include "app/CommandTable.h"
#include "platform/ExaminerViewer.h"
#include "platform/FrameStatusBar.h"
#include "platform/RecentFiles.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// The macro has to expand to a string literal, because it is joined with the file name at compile
// time.
const QString icosahedron = QStringLiteral(KELMORA_GUI_TEST_DATA "/icosahedron.obj");

// Collects the texts of the menu bar's actions in display order. The texts are raw, so mnemonic
// ampersands and trailing blanks are kept and the expected lists have to spell them out, as in
// "&File" and "Scene ".
QStringList menuTitles(QMainWindow* frame)
{
    QStringList titles;
    for (QAction* popup : frame->menuBar()->actions()) {
        titles << popup->text();
    }
    return titles;
}

bool isMapped(QWidget* widget)
{
    // windowHandle() is null while the widget has no native window, so it is tested before
    // isExposed() is asked.
    return widget->windowHandle() && widget->windowHandle()->isExposed();
}

bool isGrey(QRgb pixel)
{
    // Red above 60 rules out the black background, and the other two channels may differ from red
    // by at most 7. For example (120, 125, 118) is grey, with differences of 5 and 2, while (120,
    // 130, 120) is not.
    return qRed(pixel) > 60 && qAbs(qRed(pixel) - qGreen(pixel)) < 8 && qAbs(qRed(pixel) - qBlue(pixel)) < 8;
}

// What the view's window shows on the screen is the embryo grey on black: a grey centre and a
// black corner (a window not drawn yet is one colour).
bool showsTheEmbryo(QWidget* view)
{
    // The pixels come back from the screen, not from the widget, so the result depends on what has
    // been drawn at that moment. A caller has to retry until the picture is there. The centre is
    // computed from the grabbed image, whose size can differ from the widget's on a scaled
    // display.
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(view->winId()).toImage();
    return isGrey(shown.pixel(shown.width() / 2, shown.height() / 2)) && shown.pixel(2, 2) == qRgb(0, 0, 0);
}

// A variable at file scope, since the scene graph callback is a plain function. A test sets it to
// 0 before the change whose redraws it wants to count.
int renders = 0;

// A callback node is called for other actions that traverse it too, such as bounding box or event
// handling, so only GL render passes are counted.
void countRender(void*, SoAction* action)
{
    if (action->isOfType(SoGLRenderAction::getClassTypeId())) {
        ++renders;
    }
}

} // namespace

// One application and one temporary folder serve the whole run. QtTest calls the test slots in the
// order of their declaration, with init() before and cleanup() after a test, so the recent files
// list carries over from one test to the next while open documents do not.
class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithoutDocument();
    void refusedFiles_data();
    void refusedFiles();
    void staleRecentEntryLeavesTheList();
    void opensAnEmbryoFile();
    void secondWindowFollowsEveryChange();
    void savesTheViewAsImage();
    void saveWithDefaultSizeAndTypedName();
    void saveCancelled();
    void printsTheRendering();
    void newDocumentIsEmpty();
    void closingReturnsToTheStartMenu();
    void menuSwitchesKeepOneSetOfMenus();

private:
    CTavrinDoc* openIcosahedron();
    CTavrinView* activeView() const { return frame()->activeEmbryoView(); }
    CMainFrame* frame() const { return app_->mainFrame(); }
    // filterPosition counts from 1, as the first entry of the dialog's filter list.
    void expectSaveDialog(ModalAnswerer& answerer, const QString& name, int filterPosition);

    std::unique_ptr<CTavrinApp> app_;
    QTemporaryDir folder_;
};

// Runs once before the tests. If a check fails here, QtTest runs none of the test functions, so
// they can rely on app_ and on a writable folder.
void DesktopTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    app_ = std::make_unique<CTavrinApp>();
    QVERIFY(app_->InitInstance());
    // Accelerators reach only the active window.
    QVERIFY(QTest::qWaitForWindowActive(frame()));
}

void DesktopTest::init()
{
    // Without a window manager nobody gives the frame the focus back after a test's dialogs.
    frame()->activateWindow();
    // Tests that send Ctrl+S or Ctrl+N to the frame depend on this, because a shortcut is not
    // carried out in an inactive window.
    QVERIFY(QTest::qWaitForWindowActive(frame()));
}

// Closes what a test left open, so that the next one starts with an empty frame.
// staleRecentEntryLeavesTheList() also calls it directly, in the middle of its steps.
void DesktopTest::cleanup()
{
    frame()->mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(frame()->mdiArea()->subWindowList().isEmpty());
    // Objects released with deleteLater() would otherwise live on until control returns to the
    // event loop. Delivering these events here deletes them before the next test counts windows or
    // menus.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the fixture and waits until its view is on the screen. The result is null when opening
// fails and also when the view is not exposed within the default timeout of qWaitFor(), so a
// caller checks it before use.
CTavrinDoc* DesktopTest::openIcosahedron()
{
    auto* document = qobject_cast<CTavrinDoc*>(app_->OpenDocumentFile(icosahedron));
    // The viewer draws once its window is mapped.
    if (document && !QTest::qWaitFor([this] { return activeView() && isMapped(activeView()->viewer()->glWidget()); })) {
        qWarning() << "the view of the opened file was never shown";
        return nullptr;
    }
    return document;
}

void DesktopTest::startsWithoutDocument()
{
    CMainFrame* main = frame();
    QCOMPARE(main->windowTitle(), QStringLiteral("Kelmora"));
    // These five menus are the set without a document; an open embryo document brings eight.
    QCOMPARE(menuTitles(main), (QStringList{"&File", "&View", "Scene ", "VezeRuvi", "&Help"}));
    QVERIFY(main->toolBar()->isVisible());
    QCOMPARE(main->toolBar()->actions().size(), 10);
    QVERIFY(main->GetMessageBar()->isVisible());
    QCOMPARE(main->GetMessageBar()->paneText(0), QStringLiteral("Ready"));
    QVERIFY(main->mdiArea()->subWindowList().isEmpty());

    QVERIFY(main->action(fileOpen)->isEnabled());
    QVERIFY(main->action(appAbout)->isEnabled());
    // Saving, closing, a new window and cutting are disabled while no document is open.
    QVERIFY(!main->action(fileSave)->isEnabled());
    QVERIFY(!main->action(fileClose)->isEnabled());
    QVERIFY(!main->action(windowNew)->isEnabled());
    QVERIFY(!main->action(editCut)->isEnabled());
    QCOMPARE(main->action(fileSave)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(main->action(editUndo)->shortcuts().size(), 2);
}

// The rows give a file name, its content and the expected message. A null content means that no
// file is written at all.
void DesktopTest::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");

    QFile fixture(icosahedron);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString good = QString::fromLatin1(fixture.readAll());
    QString negative = good;
    // This relies on the fixture containing exactly this header text. If the fixture's triangle
    // count changes, the replacement finds nothing, the content stays valid and the "negative
    // triangle count" row fails because the file opens.
    negative.replace(QStringLiteral("# triangles no: 20"), QStringLiteral("# triangles no: -1"));

    // The content of the first two rows is valid, so the name alone causes the refusal. The
    // upper-case row also pins down that the extension is compared with regard to case.
    QTest::newRow("upper-case extension") << "shape.OBJ" << good << "wrong file type";
    QTest::newRow("other extension") << "shape.txt" << good << "wrong file type";
    QTest::newRow("missing file") << "gone.obj" << QString() << "file path has been changed, check";
    QTest::newRow("negative triangle count") << "negative.obj" << negative << "invalid file selected";
}

// A refusal has to show exactly one message, create no window and leave the recent files list at
// its former length.
void DesktopTest::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(QString, message);

    const QString path = folder_.filePath(name);
    // The test is for null and not for empty, since null is the mark of the row whose file must
    // not exist.
    if (!content.isNull()) {
        // The file object ends with this block, which flushes and closes the file before the
        // application reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toLatin1());
    }
    const int recentBefore = app_->recentFiles().entries().size();
    // Created before the call, because the message box opens inside OpenDocumentFile() and has to
    // be answered there.
    ModalAnswerer answerer;
    QVERIFY(!app_->OpenDocumentFile(path));
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.messages().first().caption, QStringLiteral("embryo"));
    QVERIFY(frame()->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(app_->recentFiles().entries().size(), recentBefore);
}

// Opens a copy, closes it, deletes the file and then picks it from the recent files. The missing
// file has to be reported and its entry dropped.
void DesktopTest::staleRecentEntryLeavesTheList()
{
    const QString path = folder_.filePath(QStringLiteral("soon-gone.obj"));
    QVERIFY(QFile::copy(icosahedron, path));
    QVERIFY(app_->OpenDocumentFile(path));
    // The document has to be closed first: a file that is still open would only be activated
    // again, without the path being read.
    cleanup();
    QVERIFY(QFile::remove(path));
    // Deleting the file does not change the list by itself. The entry has to be first, as
    // fileMruFirst is the command triggered below.
    QCOMPARE(app_->recentFiles().entries().first(), QFileInfo(path).absoluteFilePath());

    ModalAnswerer answerer;
    frame()->action(fileMruFirst)->trigger();
    QCOMPARE(answerer.texts(), QStringList{"file path has been changed, check"});
    QVERIFY(!app_->recentFiles().entries().contains(QFileInfo(path).absoluteFilePath()));
}

void DesktopTest::opensAnEmbryoFile()
{
    CTavrinDoc* document = openIcosahedron();
    // QVERIFY leaves the test function on failure, so the pointer is not used below when it is
    // null.
    QVERIFY(document);
    QCOMPARE(document->title(), QStringLiteral("icosahedron.obj"));
    QCOMPARE(frame()->windowTitle(), QStringLiteral("Kelmora - icosahedron.obj"));
    QCOMPARE(menuTitles(frame()),
             (QStringList{"&File", "&Edit", "&View", "&Window", "Texture", "Scene ", "VezeRuvi", "&Help"}));
    QCOMPARE(app_->recentFiles().entries().first(), QFileInfo(icosahedron).absoluteFilePath());

    // Camera, hints, material, complexity, texture, then the shape.
    QCOMPARE(document->root()->getNumChildren(), 6);
    // The shape is the sixth child and is also found by its node name, so both the order of the
    // children and the name are fixed here.
    QCOMPARE(document->root()->getChild(5)->getName(), SbName("shapenode"));
    QCOMPARE(document->nodes.camera->focalDistance.getValue(), 8.0f);
    QCOMPARE(document->isScene, 0);
    QCOMPARE(document->growth.growthReady, 0);
    QCOMPARE(document->noTextureCoordinateNode, 1);

    // An opened file can be grown from as well.
    for (int command : {fileClose, fileSave, filePrint, filePrintPreview, windowNew, windowTile, initializeRandomGrow,
                        createTexture, loadTexture}) {
        QVERIFY2(frame()->action(command)->isEnabled(), qPrintable(QString::number(command)));
    }
    // These commands stay disabled for a file that was only opened, although a document is active.
    for (int command : {editCut, editPaste, bumpMap, growOne}) {
        QVERIFY2(!frame()->action(command)->isEnabled(), qPrintable(QString::number(command)));
    }

    // Opening the same file again only activates it.
    QCOMPARE(app_->OpenDocumentFile(icosahedron), document);
    // The same pointer came back and no second window was added.
    QCOMPARE(frame()->mdiArea()->subWindowList().size(), 1);

    // The viewer shows the embryo grey on black, once it has drawn.
    QTRY_VERIFY(showsTheEmbryo(activeView()->viewer()->glWidget()));
}

// Checks that two windows share one document: its camera, its redraws and its lifetime.
void DesktopTest::secondWindowFollowsEveryChange()
{
    CTavrinDoc* document = openIcosahedron();
    QVERIFY(document);
    CTavrinView* first = activeView();
    frame()->execute(windowNew);
    // The new window becomes active through the event loop, so the test waits until the active
    // view is another one than before.
    QTRY_VERIFY(activeView() && activeView() != first);
    CTavrinView* second = activeView();
    // A viewer does not draw before its window is mapped, and the render counts below need both
    // views drawing.
    QTRY_VERIFY(isMapped(second->viewer()->glWidget()));
    QCOMPARE(document->views().size(), 2);

    QStringList titles;
    // Creation order makes the list independent of which window is active or on top.
    for (QMdiSubWindow* window : frame()->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        titles << window->windowTitle();
    }
    QCOMPARE(titles, (QStringList{"icosahedron.obj:1", "icosahedron.obj:2"}));

    // Both viewers move the document's own camera.
    QCOMPARE(first->viewer()->camera(), static_cast<SoCamera*>(document->nodes.camera));
    // Pointers are compared, not camera values. The cast to the base class is needed because
    // QCOMPARE takes two operands of the same type.
    QCOMPARE(second->viewer()->camera(), static_cast<SoCamera*>(document->nodes.camera));

    // A change below the root redraws both views.
    auto* counter = new SoCallback;
    // The callback node sits below the root that both viewers draw, so one render pass in each of
    // the two views adds 2 to the counter.
    counter->setCallback(countRender, nullptr);
    renders = 0;
    // Inserting the node is itself the change under test: it notifies the root, and the redraw
    // that follows already passes through the counter.
    document->root()->insertChild(counter, 0);
    QTRY_VERIFY2(renders >= 2, qPrintable(QString::number(renders)));
    // Starts again from 0, so the passes caused by the insertion do not count for the camera move.
    renders = 0;
    document->nodes.camera->position.setValue(0.0f, 1.0f, 8.0f);
    QTRY_VERIFY2(renders >= 2, qPrintable(QString::number(renders)));
    // The root held the only reference, so this destroys the node and counter must not be used
    // afterwards.
    document->root()->removeChild(counter);

    // Closing one window keeps the document; closing the other ends it.
    QPointer<CTavrinDoc> alive(document);
    frame()->mdiArea()->currentSubWindow()->close();
    QTRY_COMPARE(frame()->mdiArea()->subWindowList().size(), 1);
    // With one window left, the title loses its ":1" or ":2" suffix.
    QTRY_COMPARE(frame()->mdiArea()->subWindowList().first()->windowTitle(), QStringLiteral("icosahedron.obj"));
    // Carries out pending deletions first; otherwise a document already marked for deletion would
    // still look alive in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
}

// Queues the answer to a file dialog that opens later, so it has to be called before the save
// command and in the order in which the dialogs appear. The name and position are captured by
// value because the handler runs after this method has returned.
void DesktopTest::expectSaveDialog(ModalAnswerer& answerer, const QString& name, int filterPosition)
{
    answerer.queue([name, filterPosition](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        // Converts the position counted from 1 to an index: position 2 selects
        // nameFilters().at(1).
        files->selectNameFilter(files->nameFilters().at(filterPosition - 1));
        files->selectFile(name);
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(files, "accept");
    });
}

// Follows a complete save: the size box is answered with 300, then the file dialog with a path.
// The written file is read back and its size and pixels are checked.
void DesktopTest::savesTheViewAsImage()
{
    QVERIFY(openIcosahedron());
    ModalAnswerer answerer;
    answerer.queue([](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save Image Size"));
        dialog->findChild<QLineEdit*>(QStringLiteral("imageSize"))->setText(QStringLiteral("300"));
        static_cast<QDialog*>(dialog)->accept();
    });
    const QString path = folder_.filePath(QStringLiteral("shot.png"));
    expectSaveDialog(answerer, path, 1);
    // The shortcut is used instead of execute(), so the key binding is covered too. The checks
    // follow without waiting, as both dialogs are handled inside this key click.
    QTest::keyClick(frame(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(answerer.allAnswered());
    QVERIFY(answerer.messages().isEmpty());

    const QImage saved(path);
    QCOMPARE(saved.size(), QSize(300, 300));
    QVERIFY(isGrey(saved.pixel(150, 150)));
    QCOMPARE(saved.pixel(2, 2), qRgb(0, 0, 0));
    // The last pixel is at 299, so 297 is the mirror image of the corner at 2.
    QCOMPARE(saved.pixel(297, 297), qRgb(0, 0, 0));
}

// Rejecting the size box does not cancel the save. A notice announces the default of 512 x 512,
// and the file dialog comes after it.
void DesktopTest::saveWithDefaultSizeAndTypedName()
{
    QVERIFY(openIcosahedron());
    ModalAnswerer answerer;
    answerer.queue([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    // Typed without an extension, with the second filter entry (JPEG) chosen.
    expectSaveDialog(answerer, folder_.filePath(QStringLiteral("typed")), 2);
    QElapsedTimer clock;
    clock.start();
    frame()->execute(fileSave);
    // The notice runs for one second. The limit of 900 milliseconds leaves room for a timer that
    // fires slightly early.
    QVERIFY(clock.elapsed() >= 900);
    QCOMPARE(answerer.texts(), QStringList{"using default size 512x512"});
    QCOMPARE(answerer.messages().first().caption, QStringLiteral("1 seconds remaining"));

    // The extension was not typed; it comes from the chosen filter entry.
    const QImage saved(folder_.filePath(QStringLiteral("typed.jpg")));
    QCOMPARE(saved.size(), QSize(512, 512));
    QVERIFY(isGrey(saved.pixel(256, 256)));
}

void DesktopTest::saveCancelled()
{
    QVERIFY(openIcosahedron());
    {
        // The inner block ends this answerer before the second one is created, so the two do not
        // handle dialogs at the same time.
        ModalAnswerer answerer;
        answerer.queue([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("imageSize"))->setText(QStringLiteral("128"));
            static_cast<QDialog*>(dialog)->accept();
        });
        // Here the file dialog is rejected, which ends the save with a message, unlike a rejected
        // size box.
        answerer.queue([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        frame()->execute(fileSave);
        QCOMPARE(answerer.texts(), QStringList{"Save cancelled"});
    }

    // A name whose extension names no image format is refused with the reason.
    ModalAnswerer refused;
    refused.queue([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("imageSize"))->setText(QStringLiteral("128"));
        static_cast<QDialog*>(dialog)->accept();
    });
    expectSaveDialog(refused, folder_.filePath(QStringLiteral("picture.nosuchformat")), 1);
    frame()->execute(fileSave);
    // Only the number of messages is fixed, not the wording of the reason.
    QCOMPARE(refused.texts().size(), 1);
    QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("picture.nosuchformat"))));
}

// Calls paintPage() with an image as the page, so neither a printer nor a print dialog is needed.
void DesktopTest::printsTheRendering()
{
    QVERIFY(openIcosahedron());
    QImage page(600, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    activeView()->paintPage(painter, page.rect());
    // The painter is ended before the pixels are read, so that all drawing has reached the image.
    painter.end();
    QVERIFY(isGrey(page.pixel(300, 400)));
    QCOMPARE(page.pixel(300, 5), qRgb(255, 255, 255)); // the picture keeps the view's shape
}

// Clicks OK in the chooser without touching the selection, so the entry selected at the start
// decides which type is created.
void DesktopTest::newDocumentIsEmpty()
{
    // The chooser lists the embryo and the movie document types, the embryo type first.
    ModalAnswerer answerer;
    QStringList types;
    // The list is filled through a reference because it is checked after the chooser has closed.
    answerer.queue([&types](QWidget* chooser) {
        auto* list = chooser->findChild<QListWidget*>();
        for (int row = 0; row < list->count(); ++row) {
            types << list->item(row)->text();
        }
        chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QTest::keyClick(frame(), Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allAnswered());
    QCOMPARE(types, (QStringList{"Embryo Document", "QuickTime Document", "QuickTime Document", "QuickTime Document",
                                 "Movie Document"}));
    QTRY_VERIFY(qobject_cast<CTavrinDoc*>(frame()->activeDocument()));
    auto* document = qobject_cast<CTavrinDoc*>(frame()->activeDocument());
    // This is the only test that creates a new document, so the number in the title is still 1.
    QCOMPARE(document->title(), QStringLiteral("Tavrin1"));
    // A new document has no camera or shape node yet, whereas an opened file has six children.
    QCOMPARE(document->root()->getNumChildren(), 0);
    QCOMPARE(document->noTextureCoordinateNode, 1);
    QVERIFY(frame()->action(fileSave)->isEnabled());
}

void DesktopTest::closingReturnsToTheStartMenu()
{
    // QPointer turns null when the document is deleted, which lets the test wait for the end of
    // the object without touching it.
    QPointer<CTavrinDoc> document(openIcosahedron());
    QVERIFY(document);
    frame()->execute(windowNew);
    QTRY_COMPARE(frame()->mdiArea()->subWindowList().size(), 2);
    // fileClose ends the document with both its windows, unlike closing a single window.
    frame()->execute(fileClose);
    // Both windows close and the document goes with the last; the waits also carry out the
    // deferred deletions.
    QTRY_VERIFY(frame()->mdiArea()->subWindowList().isEmpty());
    QTRY_VERIFY(!document);
    QCOMPARE(frame()->windowTitle(), QStringLiteral("Kelmora"));
    QCOMPARE(menuTitles(frame()).size(), 5);
    QVERIFY(!frame()->action(fileSave)->isEnabled());
}

// Opens and closes a document three times and compares the number of menu objects with the one at
// the start. Menus left behind by a switch would add up over the rounds.
void DesktopTest::menuSwitchesKeepOneSetOfMenus()
{
    QMenuBar* bar = frame()->menuBar();
    // findChildren() searches all levels, so submenus are included and the number can be larger
    // than the five titles.
    const int startMenus = bar->findChildren<QMenu*>().size();
    QVERIFY(startMenus >= 5);
    for (int round = 0; round < 3; ++round) {
        QPointer<CTavrinDoc> document(openIcosahedron());
        QVERIFY(document);
        QCOMPARE(menuTitles(frame()).size(), 8);
        frame()->execute(fileClose);
        QTRY_VERIFY(!document);
        QCOMPARE(menuTitles(frame()).size(), 5);
    }
    // The menus of each switch are deleted once control is back in the event loop.
    QTRY_COMPARE(bar->findChildren<QMenu*>().size(), startMenus);
}

// Creates the application object and runs the test class. The moc file is included below because
// the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"

// Movie documents in the desktop application: each movie template opens its kind of file in a
// player that plays it, with its menu; Save, Print and Print Preview leave a movie alone; the
// child frame keeps to the player's size; files that cannot be read or played say so; the movie
// that kelmora-cli records plays.
#include "ModalAnswerer.h"
#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/CommandTable.h"
#include "app/quicTimeViewe.h"
#include "app/quickTimeDoc.h"
#include "platform/CQTControl.h"
#include "platform/RecentFiles.h"
#include "runs/OutputFolders.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString movies = QStringLiteral(KELMORA_TEST_MOVIES);
constexpr int playTimeout = 15000;

// Titles come back exactly as the menu bar holds them, in its order, with the & marks and trailing
// spaces kept. A test that compares the list therefore checks wording, order and the absence of
// extra menus at once.
QStringList menuTitles(QMainWindow* frame)
{
    QStringList titles;
    for (QAction* popup : frame->menuBar()->actions()) {
        titles << popup->text();
    }
    return titles;
}

// Gives the raw SHA-256 of the whole file, 32 bytes. A file that can't be opened gives an empty
// array instead, which can't equal a real digest, so a file that vanished between two calls shows
// up as a difference.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The space at the end of "Scene " is part of the expected title. The two lists differ only in
// "&Window", and an open movie may call for either one, depending on its file type.
const QStringList noDocumentMenus{"&File", "&View", "Scene ", "VezeRuvi", "&Help"};
const QStringList movieMenus{"&File", "&View", "&Window", "Scene ", "VezeRuvi", "&Help"};

} // namespace

// The tests share one application, created once, so state such as the recent file list carries
// over from test to test. Only the child windows are cleared after each one, which is why the
// tests look at the first recent entry or at a path of their own rather than at the length of the
// list.
class MovieDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachTemplatePlaysItsFile_data();
    void eachTemplatePlaysItsFile();
    void openDialogOffersTheTemplatesInOrder();
    void frameKeepsToThePlayer();
    void unreadableFileFailsToOpen_data();
    void unreadableFileFailsToOpen();
    void unplayableFileSaysWhy();
    void recordedMoviePlays();

private:
    CMainFrame* frame() const { return app_->mainFrame(); }
    // Null when no view is active or the active view is of another kind, so callers test it before
    // they use the player.
    quicTimeViewe* movieView() const { return qobject_cast<quicTimeViewe*>(frame()->activeView()); }
    // Opens the file and waits until its player plays it.
    CQTControl* openPlaying(const QString& path);

    std::unique_ptr<CTavrinApp> app_;
};

void MovieDocumentsTest::initTestCase()
{
    app_ = std::make_unique<CTavrinApp>();
    QVERIFY(app_->InitInstance());
    QVERIFY(QTest::qWaitForWindowActive(frame()));
}

// Qt matches shortcuts against the active window, so the Ctrl+S check needs the frame to be active
// again, whatever the test before it left in front.
void MovieDocumentsTest::init()
{
    frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame()));
}

void MovieDocumentsTest::cleanup()
{
    frame()->mdiArea()->closeAllSubWindows();
    // Objects released with deleteLater are destroyed only when their deferred delete event is
    // handled. Sending those events here keeps the windows of one test from living on into the
    // next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(frame()->mdiArea()->subWindowList().isEmpty());
}

// Null covers every way to fail: the path opened no movie document, there is no movie view or
// player, or playing did not start within 15 seconds. Callers check the pointer before they go on.
CQTControl* MovieDocumentsTest::openPlaying(const QString& path)
{
    if (!qobject_cast<quickTimeDoc*>(app_->OpenDocumentFile(path)) || !movieView() || !movieView()->player()) {
        return nullptr;
    }
    CQTControl* player = movieView()->player();
    return QTest::qWaitFor([player] { return player->state() == CQTControl::State::playing; }, playTimeout) ? player
                                                                                                            : nullptr;
}

void MovieDocumentsTest::eachTemplatePlaysItsFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("menus");
    // The expected menus depend on the extension: .mp4 and .avi bring the Window menu, while .mp3
    // and .mov keep the bar that is shown without a document.
    QTest::newRow(".mp4") << "small.mp4" << movieMenus;
    QTest::newRow(".mp3") << "small.mp3" << noDocumentMenus;
    QTest::newRow(".mov") << "small.mov" << noDocumentMenus;
    QTest::newRow(".avi") << "small.avi" << movieMenus;
}

void MovieDocumentsTest::eachTemplatePlaysItsFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, menus);
    QTemporaryDir folder;
    const QString path = folder.filePath(file);
    // The test works on a copy in a folder of its own. A save would then not touch the shared
    // movie, and the folder listing at the end can show a stray file.
    QVERIFY(QFile::copy(movies + QLatin1Char('/') + file, path));
    const QByteArray before = digest(path);

    CQTControl* player = openPlaying(path);
    QVERIFY(player);
    // The length may be known only some time after playing starts, so it is polled. Anything from
    // 1900 to 2100 ms passes.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->duration() - 2000) <= 100, playTimeout);
    QCOMPARE(frame()->activeDocument()->title(), file);
    QCOMPARE(app_->recentFiles().entries().first(), path);
    QCOMPARE(menuTitles(frame()), menus);
    for (int command : {fileSave, filePrint, filePrintPreview}) {
        QVERIFY2(!frame()->action(command)->isEnabled(), qPrintable(QString::number(command)));
    }
    QVERIFY(frame()->action(fileClose)->isEnabled());

    // Ctrl+S in the movie's window leaves the movie as it is and asks nothing.
    ModalAnswerer answerer;
    // The key goes to the frame and then to the player, because either may hold the keyboard focus
    // when a user presses it. The answerer already exists, so a message raised by either key would
    // be recorded.
    QTest::keyClick(frame(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(player, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(answerer.messages().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(digest(path), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{file});
}

void MovieDocumentsTest::openDialogOffersTheTemplatesInOrder()
{
    ModalAnswerer answerer;
    QStringList filters;
    QString folder;
    // The answer is queued before the command runs, because a modal dialog holds up execute()
    // until it is closed. The captured locals are still alive then, since the lambda runs inside
    // that call.
    answerer.queue([&filters, &folder](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        filters = files->nameFilters();
        folder = files->directory().absolutePath();
        files->reject();
    });
    frame()->execute(fileOpen);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(filters, (QStringList{"Embryo Files(*.obj)", "Quick Time Files(*.mp4)", "Quick Time Files(*.mp3)",
                                   "Quick Time Files(*.mov)", "Movie Files(*.avi)", "All Files (*)"}));
    // No file has been chosen yet in this program: the dialog starts in the embryos folder.
    QCOMPARE(folder, QString::fromStdString(prepareOutputFolders(programFolder()).embryos));
    QVERIFY(frame()->mdiArea()->subWindowList().isEmpty());
}

void MovieDocumentsTest::frameKeepsToThePlayer()
{
    CQTControl* player = openPlaying(movies + QStringLiteral("/small.mp4"));
    QVERIFY(player);
    QMdiSubWindow* movieFrame = frame()->mdiArea()->activeSubWindow();
    // What the child frame adds around its content, measured once and then added to the player's
    // size to get the size the frame should have.
    const QSize decoration = movieFrame->size() - movieFrame->widget()->size();
    // The frame fits the player, which has the movie's size and its control bar.
    QTRY_COMPARE(player->width(), 352);
    QTRY_COMPARE(movieFrame->size(), player->size() + decoration);
    const QSize fitted = movieFrame->size();
    // Resized by hand, it snaps back at the next paint.
    movieFrame->resize(fitted + QSize(150, 90));
    // Polled, because the frame goes back to its size during painting and not inside resize().
    // Growing and shrinking are both tried, so a mere minimum or maximum size would not pass.
    QTRY_COMPARE(movieFrame->size(), fitted);
    movieFrame->resize(fitted - QSize(60, 40));
    QTRY_COMPARE(movieFrame->size(), fitted);
}

void MovieDocumentsTest::unreadableFileFailsToOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "gone.mp4";
    QTest::newRow("a folder") << "folder.mov";
}

void MovieDocumentsTest::unreadableFileFailsToOpen()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    // Only the "folder.mov" row creates something, a directory whose extension still picks a movie
    // template. "gone.mp4" is never created.
    if (name.startsWith(QLatin1String("folder"))) {
        QVERIFY(QDir().mkdir(path));
    }
    ModalAnswerer answerer;
    QVERIFY(!app_->OpenDocumentFile(path));
    QCOMPARE(answerer.texts(), QStringList{"Failed to open document."});
    QCOMPARE(answerer.messages().first().caption, QStringLiteral("embryo"));
    QVERIFY(frame()->mdiArea()->subWindowList().isEmpty());
    // A path that failed to open must not enter the recent file list.
    QVERIFY(!app_->recentFiles().entries().contains(path));
}

void MovieDocumentsTest::unplayableFileSaysWhy()
{
    // Opening succeeds here, unlike with a missing file: the document and its player exist, and
    // the failure comes later from the player, which is why the error text is awaited.
    QVERIFY(qobject_cast<quickTimeDoc*>(app_->OpenDocumentFile(movies + QStringLiteral("/not_a_movie.mp4"))));
    CQTControl* player = movieView()->player();
    QTRY_VERIFY_WITH_TIMEOUT(!player->errorText().isEmpty(), playTimeout);
    auto* message = player->findChild<QLabel*>(QStringLiteral("movieMessage"));
    QTRY_VERIFY(message->isVisible());
    QCOMPARE(message->text(), player->errorText());
}

void MovieDocumentsTest::recordedMoviePlays()
{
    QTemporaryDir out;
    QProcess cli;
    cli.start(QStringLiteral(KELMORA_CLI), {"grow", "--seed", "5", "--cycles", "2,1,1,0,0,0", "--movie", "--out",
                                            out.path(), "--trace", out.filePath("trace"), "--quiet"});
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitCode(), 0);
    QFile trace(out.filePath("trace"));
    QVERIFY(trace.open(QIODevice::ReadOnly));
    // The trace holds one line per growth step, so its line count is the number of frames expected
    // in the movie. With 60 lines the expected length is 60 * 1000 / 30 = 2000 ms, and the 50 ms
    // allowed is about one and a half frames.
    const int frames = trace.readAll().count('\n');
    // Guards the length check below: an empty or very short trace would let a movie with next to
    // nothing in it pass.
    QVERIFY(frames > 10);

    // The 5 in the file name is the seed given on the command line.
    CQTControl* player = openPlaying(out.filePath("embryo.5.avi"));
    QVERIFY(player);
    QVERIFY(player->hasVideo());
    // One frame per growth step at 30 frames per second.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->duration() - frames * 1000 / 30) <= 50, playTimeout);
    QCOMPARE(menuTitles(frame()), movieMenus);
}

// Creates the QApplication and runs the private slots in the order they are declared, each once
// per row of its _data slot. The moc file is included below because the Q_OBJECT class is defined
// in this source file.
QTEST_MAIN(MovieDocumentsTest)
#include "tst_movie_documents.moc"

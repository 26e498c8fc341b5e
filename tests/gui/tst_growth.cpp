// Growing embryos through the desktop application's commands: VezeRuvi Start, Initialize Random
// Grow with its dialogs, the ancestor search in the status bar, Grow One shown live and recorded,
// Batch Grow, and stopping a growth by command, by closing its window and by quitting.
#include "ModalAnswerer.h"
#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/CTavrinDoc.h"
#include "app/CTavrinView.h"
#include "app/CommandTable.h"
#include "dialogs/growthPaDlg.h"
#include "model/embryos.h"
#include "platform/ExaminerViewer.h"
#include "platform/FrameStatusBar.h"
#include "render/RenderLauncher.h"
#include "render/scene/GrowthFrameScene.h"
#include "runs/OutputFolders.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Counts the windows shown while it lives that hold a child widget named childName.
class ShownWindowCounter : public QObject {
public:
    explicit ShownWindowCounter(const QString& childName) : childName_(childName) { qApp->installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && watched->findChild<QWidget*>(childName_)) {
            ++count_;
        }
        return false;
    }

private:
    QString childName_;
    int count_ = 0;
};

const QString ancestorName = QStringLiteral("indexed_icosa");

// Entry names of a folder in the order the file system lists them, without "." and "..".
QStringList listing(const QString& folder)
{
    QStringList names;
    if (DIR* d = opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = readdir(d)) {
            const QString name = QFile::decodeName(e->d_name);
            if (name != QLatin1String(".") && name != QLatin1String("..")) {
                names << name;
            }
        }
        closedir(d);
    }
    return names;
}

// The files in folder named `name` or a temporary name made for it (name + ".tmp." ...); files of
// other seeds whose names begin alike (embryo.4612.obj beside embryo.46.obj) are left out.
QStringList namesFor(const QString& folder, const QString& name)
{
    return listing(folder).filter(
        QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral("(\\.tmp\\..*)?$")));
}

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// dwTotalFrames of the AVI main header.
int aviFrameCount(const QString& path)
{
    const QByteArray avi = contents(path);
    const int header = avi.indexOf("avih");
    if (header < 0 || header + 28 > avi.size()) {
        return -1;
    }
    int frames = 0;
    memcpy(&frames, avi.constData() + header + 8 + 16, 4);
    return frames;
}

int renders = 0;
SoNode* lastDrawnShape = nullptr;

// Counts the renders of the root it stands in, and notes the shape each one drew.
void countRender(void* root, SoAction* action)
{
    if (action->isOfType(SoGLRenderAction::getClassTypeId())) {
        ++renders;
        auto* group = static_cast<SoSeparator*>(root);
        lastDrawnShape = group->getChild(group->getNumChildren() - 1);
    }
}

// The random growth dialog's answer: small counts, the Default ancestor (or a file), the movie
// choice and a seed typed into the seed box.
struct GrowthChoice {
    int thresholdCycles = 1;
    int interactionCycles = 0;
    bool movie = false;
    QString seed = QStringLiteral("42");
    QString ancestorFile;
};

void clickLater(QWidget* dialog, const char* button)
{
    // Once the current answer has returned, so that the answerer sees the dialog it opens.
    QMetaObject::invokeMethod(dialog->findChild<QAbstractButton*>(QString::fromLatin1(button)), "click",
                              Qt::QueuedConnection);
}

} // namespace

class GrowthTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startOpensTheGrowthScene();
    void ancestorSearch_data();
    void ancestorSearch();
    void searchFindingNothingKeepsThePath();
    void uncheckedOptionsAreRefused();
    void missingDefaultAncestorIsReported();
    void largeAncestorIsConfirmed();
    void largeAncestorCanBeDeclined();
    void growsLiveAndRecordsAsTheCommandLineDoes();
    void movieThreadsRecordTheMovieOfTheGrowthThread_data();
    void movieThreadsRecordTheMovieOfTheGrowthThread();
    void theViewRedrawsAtMostOncePerScreenFrame();
    void secondInitializationReplacesTheFirst();
    void batchAsksForTheCompressionOnce();
    void stopGrowthEndsTheRunWithoutFile();
    void cellsAtOnePlaceEndTheRunWithTheMessageAndNoFile();
    void aMovieThatCannotBeFinishedLeavesNoEmbryoFile_data();
    void aMovieThatCannotBeFinishedLeavesNoEmbryoFile();
    void closingTheWindowMidRunStopsFirst();
    void quittingMidRunStopsThenCloses();

private:
    CMainFrame* frame() const { return app_->mainFrame(); }
    CTavrinDoc* start();
    void answerRandomGrowth(ModalAnswerer& answerer, const GrowthChoice& choice);
    void answerCompression(ModalAnswerer& answerer, const QString& codec);
    // Start, then Initialize Random Grow; the document is ready to grow.
    CTavrinDoc* readyDocument(const GrowthChoice& choice);
    // Grow One on the active document, running during() once the run has made its first step;
    // false when the run ended before that.
    bool runGrowOne(const std::function<void()>& during = nullptr);
    QString embryoFile(int seed) const;
    QString movieFile(int seed) const;

    std::unique_ptr<CTavrinApp> app_;
    QStringList statusTexts_;
};

void GrowthTest::initTestCase()
{
    app_ = std::make_unique<CTavrinApp>();
    QVERIFY(app_->InitInstance());
    QVERIFY(QTest::qWaitForWindowActive(frame()));
    connect(frame()->GetMessageBar(), &FrameStatusBar::paneTextSet, this, [this](int pane, const QString& text) {
        if (pane == 0) {
            statusTexts_ << text;
        }
    });
    // The commands write below the program's folder, which is this test's build folder.
    QVERIFY(QFile::exists(QString::fromStdString(programFolder()) + QStringLiteral("/indexed_icosa")));
}

void GrowthTest::init()
{
    frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame()));
    statusTexts_.clear();
}

void GrowthTest::cleanup()
{
    frame()->mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(frame()->mdiArea()->subWindowList().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString GrowthTest::embryoFile(int seed) const
{
    return QString::fromStdString(programFolder()) + QStringLiteral("/embryos/embryo.%1.obj").arg(seed);
}

QString GrowthTest::movieFile(int seed) const
{
    return QString::fromStdString(programFolder()) + QStringLiteral("/movies/embryo.%1.avi").arg(seed);
}

CTavrinDoc* GrowthTest::start()
{
    frame()->execute(vezeRuviStart);
    auto* document = frame()->activeEmbryoDocument();
    CTavrinView* view = frame()->activeEmbryoView();
    if (!document || !view) {
        return nullptr;
    }
    // The viewer draws once its window is mapped.
    QWidget* gl = view->viewer()->glWidget();
    if (!QTest::qWaitFor([gl] { return gl->windowHandle() && gl->windowHandle()->isExposed(); })) {
        qWarning() << "the growth view was never shown";
        return nullptr;
    }
    return document;
}

void GrowthTest::answerRandomGrowth(ModalAnswerer& answerer, const GrowthChoice& choice)
{
    answerer.queue([choice](QWidget* dialog) {
        dialog->findChild<QSlider*>(QStringLiteral("thresholdCycles"))->setValue(choice.thresholdCycles);
        dialog->findChild<QSlider*>(QStringLiteral("interactionCycles"))->setValue(choice.interactionCycles);
        dialog->findChild<QAbstractButton*>(choice.movie ? QStringLiteral("movieYes") : QStringLiteral("movieNo"))
            ->click();
        if (choice.ancestorFile.isEmpty()) {
            dialog->findChild<QAbstractButton*>(QStringLiteral("defaultAncestor"))->click();
        } else {
            // As if chosen before: "Load from File" then keeps the path and asks for none.
            static_cast<growthPaDlg*>(dialog)->ancestorPath = choice.ancestorFile;
            dialog->findChild<QAbstractButton*>(QStringLiteral("loadFromFile"))->click();
        }
        clickLater(dialog, "enterSeed");
    });
    answerer.queue([choice](QWidget* box) {
        box->findChild<QLineEdit*>(QStringLiteral("seedText"))->setText(choice.seed);
        static_cast<QDialog*>(box)->accept();
        // Then OK in the growth dialog, once the seed box has given its seed.
        QTimer::singleShot(0, box->parentWidget(),
                           [dialog = box->parentWidget()] { static_cast<QDialog*>(dialog)->accept(); });
    });
}

void GrowthTest::answerCompression(ModalAnswerer& answerer, const QString& codec)
{
    answerer.queue([codec](QWidget* dialog) {
        auto* codecs = dialog->findChild<QComboBox*>(QStringLiteral("codec"));
        codecs->setCurrentIndex(codecs->findText(codec));
        static_cast<QDialog*>(dialog)->accept();
    });
}

CTavrinDoc* GrowthTest::readyDocument(const GrowthChoice& choice)
{
    CTavrinDoc* document = start();
    if (!document) {
        return nullptr;
    }
    ModalAnswerer answerer;
    answerRandomGrowth(answerer, choice);
    frame()->execute(initializeRandomGrow);
    if (!answerer.allAnswered() || answerer.texts() != QStringList{"Searching for default ancestor, please wait"}) {
        qWarning() << "initialisation messages" << answerer.texts();
        return nullptr;
    }
    return document;
}

bool GrowthTest::runGrowOne(const std::function<void()>& during)
{
    CTavrinDoc* document = frame()->activeEmbryoDocument();
    if (!during) {
        frame()->execute(CommandId::growOne);
        return true;
    }
    // Checked from the event processing of every growth step: the run is under way once the
    // growth has put a grown shape in place of the ancestor's and no dialog (the movie
    // compression) is up. The ancestor's shape is held so that no later node takes its address.
    SoSeparator* root = document->root();
    SoNode* ancestorShape = root->getChild(root->getNumChildren() - 1);
    ancestorShape->ref();
    bool ran = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (ran || !document->isGrowing() || QApplication::activeModalWidget() ||
            root->getChild(root->getNumChildren() - 1) == ancestorShape) {
            return;
        }
        ran = true;
        watch.stop();
        during();
    });
    watch.start(0);
    frame()->execute(CommandId::growOne);
    watch.stop();
    ancestorShape->unref();
    return ran;
}

void GrowthTest::startOpensTheGrowthScene()
{
    CTavrinDoc* document = start();
    QVERIFY(document);
    QCOMPARE(app_->newDocumentMode, 2);
    // Camera, shape hints, two lights, complexity and texture; no material.
    QCOMPARE(document->root()->getNumChildren(), 6);
    QVERIFY(document->nodes.light1 && document->nodes.light2 && !document->nodes.material);
    QCOMPARE(document->isScene, 0);
    QVERIFY(frame()->action(initializeRandomGrow)->isEnabled());
    QVERIFY(frame()->action(initializeManualGrow)->isEnabled());
    QVERIFY(!frame()->action(CommandId::growOne)->isEnabled());
    QVERIFY(!frame()->action(batchGrow)->isEnabled());
    QVERIFY(!frame()->action(stopGrowth)->isEnabled());
}

void GrowthTest::ancestorSearch_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("shown");

    // Paths below the searched folder; "second" stands for whichever of the folders a and b the
    // file system lists later. shown: folders whose search the status bar must have shown.
    QTest::newRow("exact name in the folder")
        << QStringList{"indexed_icosa"} << QStringList{} << "indexed_icosa" << QStringList{};
    QTest::newRow("other cases and suffixes do not match")
        << QStringList{"Indexed_Icosa", "indexed_icosa.txt", "a/INDEXED_ICOSA"} << QStringList{} << ""
        << QStringList{"a"};
    QTest::newRow("later sibling wins") << QStringList{"a/indexed_icosa", "b/indexed_icosa"} << QStringList{}
                                        << "second/indexed_icosa" << QStringList{"a", "b"};
    QTest::newRow("folder named like the file matches after its contents")
        << QStringList{"a/indexed_icosa/indexed_icosa", "b/y"} << QStringList{} << "a/indexed_icosa"
        << QStringList{"a", "a/indexed_icosa", "b"};
    QTest::newRow("link back into the tree ends")
        << QStringList{"a/indexed_icosa", "b/y"} << QStringList{"a/up", "b/up"} << "a/indexed_icosa"
        << QStringList{"a", "b"};
}

void GrowthTest::ancestorSearch()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, links);
    QFETCH(QString, expected);
    QFETCH(QStringList, shown);

    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    for (const QString& file : files) {
        touch(tree.filePath(file));
    }
    for (const QString& link : links) {
        // Each link leads back to the searched folder.
        QVERIFY(QFile::link(tree.path(), tree.filePath(link)));
    }
    QStringList folders = listing(tree.path()).filter(QRegularExpression(QStringLiteral("^[ab]$")));
    if (expected.startsWith(QLatin1String("second"))) {
        expected.replace(QLatin1String("second"), folders.last());
    }

    CTavrinDoc* document = start();
    QVERIFY(document);
    document->statusBar = frame()->GetMessageBar();
    statusTexts_.clear();
    document->findAncestorFile(ancestorName, tree.path());

    QCOMPARE(QString::fromStdString(document->growth.defaultAncestorPath),
             expected.isEmpty() ? QString() : tree.filePath(expected));
    QVERIFY(!statusTexts_.isEmpty());
    QCOMPARE(statusTexts_.first(), QStringLiteral("searching %1 ...").arg(tree.path()));
    for (const QString& text : statusTexts_) {
        QVERIFY2(text.startsWith(QLatin1String("searching ")) && text.endsWith(QLatin1String(" ...")),
                 qPrintable(text));
    }
    for (const QString& folder : shown) {
        QVERIFY2(statusTexts_.contains(QStringLiteral("searching %1 ...").arg(tree.filePath(folder))),
                 qPrintable(folder));
    }
}

void GrowthTest::searchFindingNothingKeepsThePath()
{
    QTemporaryDir tree;
    touch(tree.filePath(QStringLiteral("a/other")));
    CTavrinDoc* document = start();
    QVERIFY(document);
    document->growth.defaultAncestorPath = "/earlier/indexed_icosa";
    document->findAncestorFile(ancestorName, tree.path());
    QCOMPARE(document->growth.defaultAncestorPath, std::string("/earlier/indexed_icosa"));
}

void GrowthTest::uncheckedOptionsAreRefused()
{
    CTavrinDoc* document = start();
    QVERIFY(document);
    ModalAnswerer answerer;
    answerer.queue([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    frame()->execute(initializeRandomGrow);
    QCOMPARE(answerer.texts(), QStringList{"Please check appropriate options"});
    QCOMPARE(answerer.messages().first().caption, QStringLiteral("embryo"));
    QVERIFY(!document->embryo);
    QCOMPARE(document->growth.growthReady, 0);
    QVERIFY(!frame()->action(CommandId::growOne)->isEnabled());
}

void GrowthTest::missingDefaultAncestorIsReported()
{
    // The only copy below the program folder is renamed for this test, to a name the search
    // passes over; it stays in this build's own folder, which no other test run shares, and
    // comes back whatever the outcome.
    const QString shipped = QString::fromStdString(programFolder()) + QStringLiteral("/indexed_icosa");
    const QString away = shipped + QStringLiteral(".away");
    QFile::remove(away);
    QVERIFY(QFile::rename(shipped, away));
    const auto restore = qScopeGuard([&] { QFile::rename(away, shipped); });
    CTavrinDoc* document = start();
    ModalAnswerer answerer;
    answerRandomGrowth(answerer, GrowthChoice());
    frame()->execute(initializeRandomGrow);
    QVERIFY(document);
    QCOMPARE(answerer.texts(),
             (QStringList{"Searching for default ancestor, please wait", "default ancestor file not find"}));
    QCOMPARE(frame()->GetMessageBar()->paneText(0), FrameStatusBar::idleMessage());
    QCOMPARE(document->growth.growthReady, 0);
    QVERIFY(!document->embryo);
    // The growth scene stays as it was: no shape was added or removed.
    QCOMPARE(document->root()->getNumChildren(), 6);
}

void GrowthTest::largeAncestorIsConfirmed()
{
    GrowthChoice choice;
    choice.ancestorFile = QStringLiteral(KELMORA_GOLDEN_EMBRYO);
    CTavrinDoc* document = start();
    QVERIFY(document);
    ModalAnswerer answerer;
    answerRandomGrowth(answerer, choice);
    frame()->execute(initializeRandomGrow);
    QVERIFY(answerer.allAnswered());
    // The answerer takes the question with Ok: the read goes on.
    QCOMPARE(answerer.texts(),
             QStringList{"There are 934 triangles and 469 vertices\n in the ancestor file, computation will be "
                         "extremly slow.\n Click Ok to continue or Cancel to abort. "});
    QCOMPARE(document->growth.growthReady, 1);
    QCOMPARE(document->growth.ancestorChoice, 0);
    QCOMPARE(document->embryo->triangleCount, 934);
}

void GrowthTest::largeAncestorCanBeDeclined()
{
    GrowthChoice choice;
    choice.ancestorFile = QStringLiteral(KELMORA_GOLDEN_EMBRYO);
    CTavrinDoc* document = start();
    QVERIFY(document);
    const int children = document->root()->getNumChildren();
    ModalAnswerer answerer;
    answerer.declineMessagesStartingWith(QStringLiteral("There are "));
    answerRandomGrowth(answerer, choice);
    frame()->execute(initializeRandomGrow);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.texts().size(), 2);
    QCOMPARE(answerer.texts().at(1), QStringLiteral("operation cancelled"));
    // Nothing was read: no embryo to grow, and the scene keeps what it had.
    QCOMPARE(document->growth.growthReady, 0);
    QVERIFY(!document->embryo);
    QCOMPARE(document->root()->getNumChildren(), children);
    QVERIFY(!frame()->action(CommandId::growOne)->isEnabled());
}

void GrowthTest::growsLiveAndRecordsAsTheCommandLineDoes()
{
    QFile::remove(embryoFile(42));
    QFile::remove(movieFile(42));
    GrowthChoice choice;
    choice.movie = true;
    CTavrinDoc* document = readyDocument(choice);
    QVERIFY(document);
    QCOMPARE(document->growth.growthReady, 1);
    QVERIFY(document->embryo);
    QCOMPARE(document->embryo->seed, 42);
    QCOMPARE(statusTexts_.last(), FrameStatusBar::idleMessage());
    QVERIFY(statusTexts_.contains(QStringLiteral("searching %1 ...").arg(QString::fromStdString(programFolder()))));
    // The ancestor's shape follows the six setting nodes.
    QCOMPARE(document->root()->getNumChildren(), 7);
    QVERIFY(frame()->action(CommandId::growOne)->isEnabled());

    bool disabledWhileGrowing = false;
    bool stopEnabledWhileGrowing = false;
    ModalAnswerer answerer;
    answerCompression(answerer, QStringLiteral("Motion JPEG"));
    statusTexts_.clear();
    QVERIFY(runGrowOne([&] {
        disabledWhileGrowing = !frame()->action(CommandId::growOne)->isEnabled() &&
                               !frame()->action(initializeRandomGrow)->isEnabled() &&
                               !frame()->action(batchGrow)->isEnabled();
        stopEnabledWhileGrowing = frame()->action(stopGrowth)->isEnabled();
    }));
    QVERIFY(answerer.allAnswered());
    QVERIFY2(answerer.messages().isEmpty(), qPrintable(answerer.texts().join(QLatin1Char('|'))));
    QVERIFY(disabledWhileGrowing);
    QVERIFY(stopEnabledWhileGrowing);
    QCOMPARE(document->growth.growthReady, 0);
    QVERIFY(!document->embryo);
    QVERIFY(statusTexts_.contains(QStringLiteral("threshold growth cycle 1...")));
    // The progress ends with the idle message, then the status bar says what was written.
    QCOMPARE(statusTexts_.at(statusTexts_.size() - 2), FrameStatusBar::idleMessage());
    QCOMPARE(statusTexts_.last(), QStringLiteral("Seed 42: embryo %1, movie %2").arg(embryoFile(42), movieFile(42)));

    // The same embryo and the same movie as the command line makes at the view's size.
    const int frameWidth = document->movieWriter.frameFormat.width;
    const int frameHeight = document->movieWriter.frameFormat.height;
    QVERIFY(frameWidth > 0 && frameHeight > 0);
    QTemporaryDir cliOut;
    QProcess cli;
    cli.start(QStringLiteral(KELMORA_CLI),
              {"grow", "--seed", "42", "--cycles", "1,0,0,0,0,0", "--out", cliOut.path(), "--trace",
               cliOut.filePath("trace"), "--quiet", "--movie", "--codec", "mjpeg", "--frame-size",
               QStringLiteral("%1x%2").arg(frameWidth).arg(frameHeight)});
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitCode(), 0);
    const QByteArray grown = contents(embryoFile(42));
    QVERIFY(!grown.isEmpty());
    QCOMPARE(grown, contents(cliOut.filePath("embryo.42.obj")));
    const int steps = contents(cliOut.filePath("trace")).count('\n');
    QVERIFY(steps > 40);
    QCOMPARE(aviFrameCount(movieFile(42)), steps);
    QVERIFY(contents(movieFile(42)) == contents(cliOut.filePath("embryo.42.avi")));
    // The grown shape stays on display, coloured by its cells.
    QCOMPARE(document->root()->getNumChildren(), 7);
}

namespace {
// Turns the growth view's camera around the embryo as the embryo grows, the way a user turning
// the view during a recording would, but by an angle that depends on the cell count alone, so
// that two runs of the same growth see the same views.
struct ViewTurner {
    CTavrinDoc* document;
    bool turning = false;

    static void turn(void* data, SoSensor*)
    {
        auto* turner = static_cast<ViewTurner*>(data);
        if (turner->turning || !turner->document->embryo) {
            return;
        }
        turner->turning = true;
        const SbRotation turned(SbVec3f(1.0f, 1.0f, 0.0f),
                                0.01f * static_cast<float>(turner->document->embryo->cellCount));
        SoPerspectiveCamera* camera = turner->document->nodes.camera;
        SbVec3f position;
        turned.multVec(SbVec3f(0.0f, 0.0f, 6.0f), position);
        camera->position = position;
        camera->orientation = turned;
        turner->turning = false;
    }
};
} // namespace

void GrowthTest::movieThreadsRecordTheMovieOfTheGrowthThread_data()
{
    QTest::addColumn<bool>("turnTheView");
    QTest::newRow("view as set up") << false;
    // Frames rendered by the movie processes are seen through the view's camera as it was at
    // each capture, as the frames drawn on the growth's thread are.
    QTest::newRow("view turned during the recording") << true;
}

void GrowthTest::movieThreadsRecordTheMovieOfTheGrowthThread()
{
    // The same growth recorded on the growth's own thread (KELMORA_MOVIE_THREADS=0, the
    // straightforward recording) and on movie threads: the same frames, so the same file.
    QFETCH(bool, turnTheView);
    QByteArray movies[2];
    const char* threads[2] = {"0", "3"};
    for (int i = 0; i < 2; ++i) {
        qputenv("KELMORA_MOVIE_THREADS", threads[i]);
        QFile::remove(movieFile(42));
        GrowthChoice choice;
        choice.movie = true;
        CTavrinDoc* document = readyDocument(choice);
        QVERIFY(document);
        ViewTurner turner{document};
        SoNodeSensor sensor(ViewTurner::turn, &turner);
        // At once, inside each change of the scene: before the capture that follows it.
        sensor.setPriority(0);
        if (turnTheView) {
            sensor.attach(document->root());
        }
        ModalAnswerer answerer;
        answerCompression(answerer, QStringLiteral("Motion JPEG"));
        runGrowOne();
        sensor.detach();
        QVERIFY2(answerer.messages().isEmpty(), qPrintable(answerer.texts().join(QLatin1Char('|'))));
        movies[i] = contents(movieFile(42));
        frame()->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qunsetenv("KELMORA_MOVIE_THREADS");
    QVERIFY(aviFrameCount(movieFile(42)) > 40);
    QVERIFY(movies[0] == movies[1]);
}

void GrowthTest::theViewRedrawsAtMostOncePerScreenFrame()
{
    // A growth changes the scene after every step, far more often than a screen shows frames:
    // the view draws at most once per frame of its screen, and in the end it shows the last shape.
    // A run on an idle machine can end within a few screen frames, and a slow redraw holds off the
    // next one for a while, so only one redraw during the run is certain.
    GrowthChoice choice;
    choice.seed = QStringLiteral("48");
    choice.thresholdCycles = 6;
    CTavrinDoc* document = readyDocument(choice);
    QVERIFY(document);
    SoSeparator* root = document->root();
    auto* counter = new SoCallback;
    counter->setCallback(countRender, root);
    root->insertChild(counter, 0);
    const QScreen* screen = frame()->activeEmbryoView()->viewer()->glWidget()->screen();
    QVERIFY(screen);
    const double frameMilliseconds = 1000.0 / (screen->refreshRate() > 1.0 ? screen->refreshRate() : 60.0);
    renders = 0;
    QElapsedTimer clock;
    clock.start();
    runGrowOne();
    const double elapsed = static_cast<double>(clock.elapsed());
    const int drawn = renders;
    QVERIFY(!document->embryo);
    QVERIFY2(drawn >= 1 && drawn <= elapsed / frameMilliseconds + 2,
             qPrintable(QStringLiteral("%1 redraws in %2 ms").arg(drawn).arg(elapsed)));
    QTRY_COMPARE(lastDrawnShape, root->getChild(root->getNumChildren() - 1));
}

void GrowthTest::secondInitializationReplacesTheFirst()
{
    GrowthChoice choice;
    CTavrinDoc* document = readyDocument(choice);
    QVERIFY(document);
    // Held, so that the second shape cannot take its address.
    SoNode* firstShape = document->root()->getChild(document->root()->getNumChildren() - 1);
    firstShape->ref();
    ModalAnswerer answerer;
    choice.seed = QStringLiteral("7");
    answerRandomGrowth(answerer, choice);
    frame()->execute(initializeRandomGrow);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(document->root()->getNumChildren(), 7);
    const bool replaced = document->root()->getChild(6) != firstShape;
    firstShape->unref();
    QVERIFY(replaced);
    QCOMPARE(document->embryo->seed, 7);
}

void GrowthTest::batchAsksForTheCompressionOnce()
{
    GrowthChoice choice;
    CTavrinDoc* document = readyDocument(choice);
    QVERIFY(document);
    ModalAnswerer answerer;
    answerer.queue([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("embryoCountText"))->setText(QStringLiteral("3 embryos"));
        dialog->findChild<QCheckBox*>(QStringLiteral("recordMovieCheck"))->setChecked(true);
        static_cast<QDialog*>(dialog)->accept();
    });
    answerCompression(answerer, QStringLiteral("Motion JPEG"));
    const ShownWindowCounter compressionQuestions(QStringLiteral("codec"));
    QStringList notes;
    const QObject listening;
    connect(frame()->GetMessageBar(), &FrameStatusBar::noteChanged, &listening, [&notes](const QString& note) {
        if (!note.isEmpty()) {
            notes << note;
        }
    });
    statusTexts_.clear();
    frame()->execute(batchGrow);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(compressionQuestions.count(), 1);
    QCOMPARE(notes, (QStringList{"embryo 1 of 3", "embryo 2 of 3", "embryo 3 of 3"}));
    QVERIFY(frame()->GetMessageBar()->note().isEmpty());
    // The closing message names every file written.
    QCOMPARE(answerer.texts().size(), 1);
    const QStringList lines = answerer.texts().first().split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("Batch Grow wrote 3 of 3 embryos:"));
    QCOMPARE(lines.size(), 4);
    for (const QString& line : lines.mid(1)) {
        const QRegularExpressionMatch written =
            QRegularExpression(QStringLiteral("^Seed (\\d+): embryo (.+), movie (.+)$")).match(line);
        QVERIFY2(written.hasMatch(), qPrintable(line));
        QCOMPARE(written.captured(2), embryoFile(written.captured(1).toInt()));
        QVERIFY(QFile::exists(written.captured(2)));
        QVERIFY(QFile::exists(written.captured(3)));
    }
    QCOMPARE(statusTexts_.count(QStringLiteral("threshold growth cycle 1...")), 3);
    QCOMPARE(document->growth.growthReady, 0);
    QVERIFY(!document->embryo);
}

void GrowthTest::stopGrowthEndsTheRunWithoutFile()
{
    GrowthChoice choice;
    choice.seed = QStringLiteral("43");
    choice.thresholdCycles = 20;
    QFile::remove(embryoFile(43));
    CTavrinDoc* document = readyDocument(choice);
    QVERIFY(document);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runGrowOne([this] {
        // Esc in the view; keys reach the active window only, which the frame may not be yet
        // again after the growth dialogs.
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        QTest::keyClick(frame()->activeEmbryoView()->viewer()->glWidget(), Qt::Key_Escape);
    }));
    QVERIFY2(clock.elapsed() < 10000, "the growth was not stopped");
    QVERIFY(!QFile::exists(embryoFile(43)));
    QCOMPARE(document->growth.growthReady, 0);
    QVERIFY(!document->isGrowing());
    // The embryo stays as it was, shown, until the next growth command replaces it.
    QVERIFY(document->embryo);
    QCOMPARE(document->root()->getChild(document->root()->getNumChildren() - 1), document->embryo->shapeRoot);
    QVERIFY(frame()->action(initializeRandomGrow)->isEnabled());
    QCOMPARE(frame()->GetMessageBar()->paneText(0), FrameStatusBar::idleMessage());
}

void GrowthTest::cellsAtOnePlaceEndTheRunWithTheMessageAndNoFile()
{
    // Cells 0 and 7 of the ancestor stand at one place: the first relaxation step fails.
    GrowthChoice choice;
    choice.seed = QStringLiteral("46");
    choice.movie = true;
    choice.ancestorFile = QStringLiteral(KELMORA_TOUCHING_OCTAHEDRA);
    const QByteArray older("an older file of the same name\n");
    for (const QString& path : {embryoFile(46), movieFile(46)}) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(older) == older.size());
    }
    CTavrinDoc* document = start();
    QVERIFY(document);
    {
        // Gone before the growth, so that the growth's message box is logged below.
        ModalAnswerer initializing;
        answerRandomGrowth(initializing, choice);
        frame()->execute(initializeRandomGrow);
        QVERIFY(initializing.allAnswered());
        QVERIFY2(initializing.messages().isEmpty(), qPrintable(initializing.texts().join(QLatin1Char('|'))));
    }
    QCOMPARE(document->growth.growthReady, 1);

    ModalAnswerer growing;
    answerCompression(growing, QStringLiteral("Motion JPEG"));
    runGrowOne();
    QVERIFY(growing.allAnswered());
    QCOMPARE(growing.texts(), QStringList{"The cell positions are no longer finite after relaxation step 1 of "
                                          "threshold growth cycle 1: cells 0 and 7 coincide."});
    // Nothing written: the older files stay as they were and no temporary file is left.
    QCOMPARE(contents(embryoFile(46)), older);
    QCOMPARE(contents(movieFile(46)), older);
    for (const QString& path : {embryoFile(46), movieFile(46)}) {
        const QFileInfo info(path);
        QCOMPARE(namesFor(info.path(), info.fileName()), QStringList{info.fileName()});
    }
    QCOMPARE(document->growth.growthReady, 0);
    QVERIFY(!document->isGrowing());
    // The embryo stays, shown as it was before the failed step.
    QVERIFY(document->embryo);
    QCOMPARE(document->root()->getChild(document->root()->getNumChildren() - 1), document->embryo->shapeRoot);
}

void GrowthTest::aMovieThatCannotBeFinishedLeavesNoEmbryoFile_data()
{
    QTest::addColumn<QByteArray>("movieThreads");
    QTest::newRow("on the growth's thread") << QByteArray("0");
    QTest::newRow("on movie threads") << QByteArray("3");
}

void GrowthTest::aMovieThatCannotBeFinishedLeavesNoEmbryoFile()
{
    // The movie is finished before the embryo file is written: when its last bytes cannot be
    // written, the run fails with the movie's reason and leaves both older files as they were.
    QFETCH(QByteArray, movieThreads);
    qputenv("KELMORA_MOVIE_THREADS", movieThreads);
    const auto restoreThreads = qScopeGuard([] { qunsetenv("KELMORA_MOVIE_THREADS"); });
    GrowthChoice choice;
    choice.seed = QStringLiteral("47");
    choice.movie = true;
    QFile::remove(movieFile(47));
    QVERIFY(readyDocument(choice));
    {
        ModalAnswerer answerer;
        answerCompression(answerer, QStringLiteral("Motion JPEG"));
        runGrowOne();
        QVERIFY2(answerer.messages().isEmpty(), qPrintable(answerer.texts().join(QLatin1Char('|'))));
    }
    // The same growth makes the same movie; with a file-size limit just below it, every frame
    // fits and only the movie's closing index does not.
    const qint64 movieSize = QFileInfo(movieFile(47)).size();
    QVERIFY(movieSize > 0);
    QVERIFY(QFileInfo(embryoFile(47)).size() < movieSize / 2);
    const QByteArray older("an older file of the same name\n");
    for (const QString& path : {embryoFile(47), movieFile(47)}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(older) == older.size());
    }
    CTavrinDoc* document = readyDocument(choice);
    QVERIFY(document);
    ModalAnswerer growing;
    answerCompression(growing, QStringLiteral("Motion JPEG"));
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(movieSize - 8);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    statusTexts_.clear();
    runGrowOne();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    QVERIFY(growing.allAnswered());
    QCOMPARE(growing.texts(), QStringList{QStringLiteral("cannot write %1: AVI Stream writing failed. (%2)")
                                              .arg(movieFile(47), QString::fromLocal8Bit(std::strerror(EFBIG)))});
    QCOMPARE(contents(embryoFile(47)), older);
    QCOMPARE(contents(movieFile(47)), older);
    for (const QString& path : {embryoFile(47), movieFile(47)}) {
        const QFileInfo info(path);
        QCOMPARE(namesFor(info.path(), info.fileName()), QStringList{info.fileName()});
    }
    // Nothing is reported written.
    QVERIFY(statusTexts_.filter(QStringLiteral("Seed 47")).isEmpty());
    QCOMPARE(document->growth.growthReady, 0);
    QVERIFY(document->embryo);
}

void GrowthTest::closingTheWindowMidRunStopsFirst()
{
    GrowthChoice choice;
    choice.seed = QStringLiteral("44");
    choice.thresholdCycles = 20;
    QFile::remove(embryoFile(44));
    QPointer<CTavrinDoc> document = readyDocument(choice);
    QVERIFY(document);
    ModalAnswerer answerer;
    bool stillOpenWhileAsked = false;
    QVERIFY(runGrowOne([&] {
        frame()->mdiArea()->currentSubWindow()->close();
        stillOpenWhileAsked = document && document->isGrowing();
    }));
    QVERIFY(stillOpenWhileAsked);
    QCOMPARE(answerer.texts().size(), 1);
    QVERIFY(answerer.texts().first().contains(QLatin1String("still growing")));
    QVERIFY(!QFile::exists(embryoFile(44)));
    QTRY_VERIFY(frame()->mdiArea()->subWindowList().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!document);
}

void GrowthTest::quittingMidRunStopsThenCloses()
{
    GrowthChoice choice;
    choice.seed = QStringLiteral("45");
    choice.thresholdCycles = 20;
    QFile::remove(embryoFile(45));
    QVERIFY(readyDocument(choice));
    ModalAnswerer answerer;
    bool visibleWhileAsked = false;
    QVERIFY(runGrowOne([&] {
        frame()->close();
        visibleWhileAsked = frame()->isVisible();
    }));
    QVERIFY(visibleWhileAsked);
    QCOMPARE(answerer.texts().size(), 1);
    QVERIFY(!QFile::exists(embryoFile(45)));
    QTRY_VERIFY(!frame()->isVisible());
}

// As the application's main does: the movie renderers' launcher first, before anything starts.
int main(int argc, char** argv)
{
    RenderLauncher::start([] { return std::make_unique<GrowthFrameScene>(); });
    QApplication qt(argc, argv);
    qt.setAttribute(Qt::AA_Use96Dpi, true);
    GrowthTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_growth.moc"

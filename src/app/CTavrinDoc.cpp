#include "app/CTavrinDoc.h"

#include "app/AncestorQuestionBox.h"
#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/CTavrinView.h"
#include "app/DocumentRunHost.h"
#include "app/TextureCommands.h"
#include "dialogs/CDelayMessageBox2.h"
#include "dialogs/CEmbryoBatch.h"
#include "dialogs/CEmbryoGrowManual.h"
#include "dialogs/CompressionDialog.h"
#include "dialogs/growthPaDlg.h"
#include "growth/ForceThreads.h"
#include "model/EmbryoFileError.h"
#include "model/TextError.h"
#include "model/embryos.h"
#include "model/random.h"
#include "platform/AppMessageBox.h"
#include "platform/FrameStatusBar.h"
#include "render/FrameRecorder.h"
#include "render/MoviePipeline.h"
#include "render/RenderLauncher.h"
#include "render/scene/EmbryoFileScene.h"
#include "render/scene/GrowthFrameScene.h"
#include "render/scene/HeadlessView.h"
#include "render/scene/ReproductionCheck.h"
#include "render/scene/ShapeReplacement.h"
#include "runs/AncestorSearch.h"
#include "runs/GrowthPreparation.h"
#include "runs/OutputFolders.h"
#include "runs/OutputNames.h"
#include "runs/growthRun.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>
#include <new>

namespace {

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

CMainFrame* mainWindow()
{
    return CTavrinApp::instance() ? CTavrinApp::instance()->mainFrame() : nullptr;
}

// Pane 0 shows the idle text again once the ancestor search is over, whether it found the file
// or not.
class IdleTextAfterSearch {
public:
    IdleTextAfterSearch(FrameStatusBar& statusBar, const QString& idle) : statusBar_(statusBar), idle_(idle) {}
    ~IdleTextAfterSearch()
    {
        statusBar_.setPaneText(0, idle_);
        statusBar_.repaintNow();
    }
    IdleTextAfterSearch(const IdleTextAfterSearch&) = delete;
    IdleTextAfterSearch& operator=(const IdleTextAfterSearch&) = delete;

private:
    FrameStatusBar& statusBar_;
    const QString& idle_;
};

} // namespace

CTavrinDoc::CTavrinDoc() = default;

CTavrinDoc::~CTavrinDoc()
{
    // The setting nodes are released by `nodes`; each field holds its own reference.
    if (root_) {
        root_->unref();
    }
}

bool CTavrinDoc::rootHasChildren() const
{
    return root_ && root_->getNumChildren() > 0;
}

void CTavrinDoc::replaceRoot()
{
    if (root_) {
        root_->unref();
    }
    root_ = new SoSeparator;
    root_->ref();
}

bool CTavrinDoc::onNewDocument()
{
    replaceRoot();
    noTextureCoordinateNode = 1;
    isScene = 0;
    growth.growthReady = 0;
    CTavrinApp* app = CTavrinApp::instance();
    const int mode = app ? app->newDocumentMode : 0;
    if (mode == 2) {
        setUpGrowthBaseScene(*root_, nodes);
    } else if (mode == 1) {
        isScene = 1;
        // A composition draws from the generator a running growth draws from.
        if (app->runningGrowths > 0) {
            AppMessageBox::show(QStringLiteral("A scene cannot be composed while an embryo grows"));
            return false;
        }
        return askAndComposeScene(*root_);
    }
    return true;
}

void CTavrinDoc::OnCreateTexture()
{
    askAndCreateTexture(nodes.texture);
}

void CTavrinDoc::OnLoadTexture()
{
    askAndLoadTexture(nodes.texture);
}

bool CTavrinDoc::onOpenDocument(const QString& path)
{
    replaceRoot();
    noTextureCoordinateNode = 1;
    isScene = 0;
    growth.growthReady = 0;

    const std::string file = localPath(path);
    if (!isEmbryoFileName(file)) {
        AppMessageBox::show(QStringLiteral("wrong file type"));
        return false;
    }
    try {
        openForDisplay(file, *root_, nodes);
    } catch (const EmbryoFileError& error) {
        AppMessageBox::show(error.kind() == EmbryoFileError::Kind::NotFound
                                ? QStringLiteral("file path has been changed, check")
                                : QStringLiteral("invalid file selected"));
        return false;
    } catch (const std::bad_alloc&) {
        AppMessageBox::show(QStringLiteral("memory allocation problem when reading files"));
    } catch (const std::exception& error) {
        AppMessageBox::show(QString::fromStdString(error.what()));
    }
    return true;
}

void CTavrinDoc::findAncestorFile(const QString& name, const QString& folder)
{
    ::findAncestorFile(localPath(name), localPath(folder), growth.defaultAncestorPath, statusBar);
}

void CTavrinDoc::prepareFolders()
{
    growth.baseFolder = programFolder();
    const OutputFolders folders = prepareOutputFolders(growth.baseFolder);
    growth.embryosFolder = folders.embryos;
    moviesFolder = folders.movies;
    CTavrinApp* app = CTavrinApp::instance();
    if (folders.redirected && app && !app->outputRedirectionShown) {
        app->outputRedirectionShown = true;
        AppMessageBox::show(QStringLiteral("The program folder cannot be written; embryos and movies are saved "
                                           "in %1 and %2")
                                .arg(QString::fromStdString(folders.embryos), QString::fromStdString(folders.movies)));
    }
}

bool CTavrinDoc::prepareAndShowEmbryo()
{
    AncestorQuestionBox question;
    if (!prepareEmbryo(*embryo, growth, question)) {
        return false;
    }
    appendShape(*root_, *embryo, 0);
    return true;
}

void CTavrinDoc::OnInitializeRandomGrow()
{
    growthPaDlg dialog(mainWindow());
    prepareFolders();
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (dialog.recordMovie < 0 || dialog.ancestorChoice < 0 || dialog.seed < 0) {
        AppMessageBox::show(QStringLiteral("Please check appropriate options"));
        return;
    }
    growth.cycles = dialog.cycles;
    growth.recordMovie = dialog.recordMovie;
    growth.ancestorChoice = dialog.ancestorChoice;

    const QString idle = FrameStatusBar::idleMessage();
    CMainFrame* frame = mainWindow();
    if (!frame) {
        return;
    }
    statusBar = frame->GetMessageBar();
    if (growth.ancestorChoice == 1) {
        CDelayMessageBox2 notice;
        notice.show(2, QStringLiteral("Searching for default ancestor, please wait"));
    }
    bool replaced = false;
    try {
        if (growth.ancestorChoice == 1) {
            const IdleTextAfterSearch restore(*statusBar, idle);
            findDefaultAncestor(growth, statusBar);
        }
        removeShape(*root_, ShapeRemoval::whenShapeShown);
        embryo = std::make_unique<embryos>();
        replaced = true;
        embryo->seed = dialog.seed;
        if (growth.ancestorChoice != 1) {
            growth.ancestorPath = localPath(dialog.ancestorPath);
        }
        if (!prepareAndShowEmbryo()) {
            embryo.reset();
            growth.growthReady = 0;
            return;
        }
        growth.growthReady = 1;
    } catch (const std::exception& error) {
        // The embryo prepared before is gone, and one without its ancestor must never be grown.
        if (replaced) {
            embryo.reset();
            growth.growthReady = 0;
        }
        AppMessageBox::show(QString::fromStdString(error.what()));
    }
}

void CTavrinDoc::OnInitializeManualGrow()
{
    CEmbryoGrowManual dialog(mainWindow());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    growth.recordMovie = dialog.recordMovie;
    growth.ancestorChoice = dialog.ancestorChoice;
    AppMessageBox::show(dialog.selectedParameter);
}

void CTavrinDoc::OnGrowOne()
{
    // Without an embryo (its preparation failed) there is nothing to grow.
    if (embryo) {
        setGrowing(true);
        const int seed = embryo->seed;
        try {
            if (growth.recordMovie == 1) {
                openMovie(0);
            }
            const QString written = closeRun(runGrowth(), seed);
            if (statusBar && !written.isEmpty()) {
                statusBar->setPaneText(0, written);
            }
        } catch (const std::exception& error) {
            closeMovie(RunOutcome::failed);
            AppMessageBox::show(QString::fromStdString(error.what()));
        }
        setGrowing(false);
    }
    growth.growthReady = 0;
}

void CTavrinDoc::OnBatchGrow()
{
    CEmbryoBatch dialog(mainWindow());
    growth.recordMovie = 0;
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (dialog.recordMovieCheck != 0) {
        growth.recordMovie = 1;
    }
    const int count = dialog.embryoCount();
    QStringList written;
    setGrowing(true);
    try {
        for (int k = 0; k < count && !stopRequested_; ++k) {
            if (statusBar) {
                statusBar->setNote(QStringLiteral("embryo %1 of %2").arg(k + 1).arg(count));
            }
            removeShape(*root_, ShapeRemoval::whenShapeShown);
            try {
                embryo = std::make_unique<embryos>();
            } catch (const std::bad_alloc&) {
                throw TextError("Failure to allocate memory for embryo.");
            }
            embryo->seed = randomSeedFromClock();
            const int seed = embryo->seed;
            if (growth.recordMovie == 1) {
                // The compression is asked for the first movie of the batch only.
                openMovie(k == 0 ? 0 : 1);
            }
            if (!prepareAndShowEmbryo()) {
                closeMovie(RunOutcome::failed);
                break;
            }
            // A run that failed has shown why; the batch goes on with the next embryo.
            const QString embryoWritten = closeRun(runGrowth(), seed);
            if (!embryoWritten.isEmpty()) {
                written << embryoWritten;
            }
        }
        growth.growthReady = 0;
    } catch (const std::exception& error) {
        closeMovie(RunOutcome::failed);
        embryo.reset();
        AppMessageBox::show(QString::fromStdString(error.what()));
    }
    if (statusBar) {
        statusBar->setNote(QString());
    }
    setGrowing(false);
    if (count > 0) {
        AppMessageBox::show(written.isEmpty() ? QStringLiteral("Batch Grow wrote no embryo.")
                                              : QStringLiteral("Batch Grow wrote %1 of %2 embryos:\n%3")
                                                    .arg(written.size())
                                                    .arg(count)
                                                    .arg(written.join(QLatin1Char('\n'))));
    }
}

QString CTavrinDoc::closeRun(RunOutcome outcome, int seed)
{
    const QString moviePath = QString::fromStdString(movieWriter.fileName);
    const bool movieWritten = closeMovie(outcome);
    if (outcome != RunOutcome::written) {
        return QString();
    }
    const QString embryoPath = QString::fromStdString(grownEmbryoPath(growth, seed));
    return movieWritten ? QStringLiteral("Seed %1: embryo %2, movie %3").arg(seed).arg(embryoPath, moviePath)
                        : QStringLiteral("Seed %1: embryo %2").arg(seed).arg(embryoPath);
}

void CTavrinDoc::openMovie(int reuseOptions)
{
    if (CTavrinView* view = recordingView()) {
        movieWriter.setFrameFormat(view->width(), view->height());
    }
    movieWriter.frameRate = 30;
    movieWriter.fileName = moviesFolder + "/" + outputStem(embryo->seed);
    movieWriter.appendExtension();
    CompressionDialog::Chooser chooser(mainWindow());
    movieWriter.setCompressionChooser(&chooser);
    const int status = movieWriter.open(reuseOptions);
    movieWriter.setCompressionChooser(nullptr);
    // A cancelled choice leaves "Ok": no movie, as the user asked. Any other failure is said.
    if (status != 0 && movieWriter.lastError != "Ok") {
        AppMessageBox::show(QString::fromStdString(movieWriter.lastError));
    }
}

bool CTavrinDoc::closeMovie(RunOutcome outcome)
{
    const bool recorded = movieWriter.isOpen() || movieFinished_;
    movieFinished_ = false;
    if (!recorded) {
        return false;
    }
    if (outcome != RunOutcome::written) {
        // A growth that stopped or failed leaves no new file behind; an older movie of the seed stays.
        movieWriter.discard();
        return false;
    }
    if (movieWriter.close() != 0) {
        AppMessageBox::show(QString::fromStdString(movieWriter.lastError));
        return false;
    }
    return true;
}

RunOutcome CTavrinDoc::runGrowth()
{
    if (growth.recordMovie == 1 && movieWriter.isOpen()) {
        // The view's scene is drawn here, where it lives; the movie threads finish each picture
        // and compress it while the growth goes on.
        const int renderers = MoviePipeline::configuredRenderers();
        if (renderers == 0) {
            recorder_ = std::make_unique<FrameRecorder>(movieWriter);
        } else {
            // With the launcher's rendering processes, frames whose scene they reproduce go to
            // them as snapshots; the others are drawn here.
            MoviePipeline::SceneFactory makeScene;
            if (RenderLauncher::running()) {
                makeScene = [] { return std::make_unique<GrowthFrameScene>(); };
            }
            pipeline_ = std::make_unique<MoviePipeline>(movieWriter, makeScene, renderers);
            reproduction_ = std::make_unique<ReproductionCheck>();
        }
        movieView_ = std::make_unique<HeadlessView>(root_);
    }
    // The movie's rendering processes and its writer keep cores of their own for the run, as in
    // grow --movie.
    const ForceThreads::CoresLeft coresLeft(pipeline_ ? pipeline_->coresKeptBusy() : 0);
    DocumentRunHost host(*this);
    const RunOutcome outcome = growthRun(growth, embryo, host);
    // A run that did not finish its movie drops the frames still held.
    pipeline_.reset();
    reproduction_.reset();
    recorder_.reset();
    movieView_.reset();
    return outcome;
}

void CTavrinDoc::captureFrame(embryos& grown)
{
    refreshColouredShape(*root_, grown);
    // The views redraw and the window stays responsive between steps.
    QCoreApplication::processEvents();
    if (!movieView_) {
        return;
    }
    // The view's camera is the user's to turn during a recording: each snapshot carries it.
    // Where the rendering processes could not start (memory they cannot share), the frames are
    // drawn here.
    FrameCamera camera;
    if (pipeline_ && pipeline_->rendersInProcesses() && reproduction_->reproduces(*root_, camera)) {
        if (!pipeline_->submit(grown, camera)) {
            throw TextError(pipeline_->lastError());
        }
        return;
    }
    // Fitted to the frame as the viewer fits its planes to its window, whenever the view last
    // redrew, so that each frame depends on the growth alone.
    const auto& format = movieWriter.frameFormat;
    SoNode* shown =
        movieView_->prepare(SbViewportRegion(static_cast<short>(format.width), static_cast<short>(format.height)));
    // A movie that misses a step would misrepresent the growth, and the embryo file only comes
    // with its complete movie: the first frame that fails ends the run.
    if (pipeline_) {
        if (!pipeline_->submitDrawn(shown)) {
            throw TextError(pipeline_->lastError());
        }
        return;
    }
    if (!recorder_->recordFrame(shown)) {
        throw TextError(recorder_->lastError());
    }
    const std::string frameError = movieWriter.frameError();
    if (!frameError.empty()) {
        throw TextError("cannot write " + movieWriter.fileName + ": " + frameError);
    }
}

void CTavrinDoc::finishRecording()
{
    if (pipeline_ && !pipeline_->finish()) {
        throw TextError(pipeline_->lastError());
    }
    if (!movieWriter.isOpen()) {
        return;
    }
    if (movieWriter.finish() != 0) {
        throw TextError("cannot write " + movieWriter.fileName + ": " + movieWriter.lastError);
    }
    movieFinished_ = true;
}

CTavrinView* CTavrinDoc::recordingView() const
{
    CMainFrame* frame = mainWindow();
    CTavrinView* active = frame ? frame->activeEmbryoView() : nullptr;
    if (active && active->document() == this) {
        return active;
    }
    for (View* view : views()) {
        if (auto* embryoView = qobject_cast<CTavrinView*>(view)) {
            return embryoView;
        }
    }
    return nullptr;
}

void CTavrinDoc::requestStop()
{
    if (growing_) {
        stopRequested_ = true;
    }
}

void CTavrinDoc::setGrowing(bool growing)
{
    growing_ = growing;
    if (CTavrinApp* app = CTavrinApp::instance()) {
        app->runningGrowths += growing ? 1 : -1;
    }
    stopRequested_ = false;
    emit growingChanged();
}

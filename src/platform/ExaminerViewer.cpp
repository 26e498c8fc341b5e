#include "platform/ExaminerViewer.h"

#include "platform/ExaminerViewerRedraws.h"
#include "platform/ForeignContexts.h"
#include "render/scene/Headlight.h"

#include <Inventor/Qt/SoQt.h>
#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/SoSceneManager.h>

#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// NOLINTNEXTLINE(performance-unnecessary-value-param): the signature SoQt's callback type prescribes
void fatalViewerError(const SbString message, SoQt::FatalErrors, void*)
{
    std::fprintf(stderr, "kelmora: %s\n", message.getString());
    std::exit(1);
}

} // namespace

void ExaminerViewer::initLibrary(QWidget* mainWindow)
{
    SoQt::setFatalErrorHandler(fatalViewerError, nullptr);
    SoQt::init(mainWindow);
    // The viewers' contexts must not be current while an image or movie frame renders offscreen.
    installForeignContextRelease();
}

ExaminerViewer::ExaminerViewer(QWidget* parent, SoNode* root)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    viewer_ = new SoQtExaminerViewer(parent, nullptr, TRUE, SoQtFullViewer::BUILD_ALL, SoQtViewer::BROWSER);
    setUpHeadlight(*viewer_->getHeadlight());
    layout->addWidget(viewer_->getWidget());
    // Before a scene graph is set this leaves the camera alone; the viewer then takes the
    // camera it finds in root.
    viewer_->viewAll();
    viewer_->setSceneGraph(root);
    // The viewer's own redraw after every change would draw each step of a growth.
    viewer_->setAutoRedraw(FALSE);
    redraws_ = std::make_unique<ExaminerViewerRedraws>(root, viewer_->getWidget(), [this] { viewer_->render(); });
}

ExaminerViewer::~ExaminerViewer()
{
    redraws_.reset();
    delete viewer_;
}

SoNode* ExaminerViewer::renderGraph() const
{
    return viewer_->getSceneManager()->getSceneGraph();
}

void ExaminerViewer::scheduleRedraw()
{
    redraws_->request();
}

void ExaminerViewer::redrawOnceMapped()
{
    QWidget* widget = viewer_->getWidget();
    for (int delay : {0, 50, 150, 500}) {
        QTimer::singleShot(delay, widget, [this] { redraws_->request(); });
    }
}

QWidget* ExaminerViewer::glWidget() const
{
    return viewer_->getGLWidget();
}

SoCamera* ExaminerViewer::camera() const
{
    return viewer_->getCamera();
}

void ExaminerViewer::setAnimationEnabled(bool enabled)
{
    viewer_->setAnimationEnabled(enabled);
}

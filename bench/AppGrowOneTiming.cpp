// Times the desktop application's Grow One on a real window, for comparison with kelmora-cli grow
// of the same embryo and frame size. Drives the commands as a user would: VezeRuvi Start,
// Initialize Random Grow with the given seed and counts, Grow One (with the movie's codec chosen
// in the compression dialog when --movie is given). Prints one line:
//   seconds <s> renders <r> frame <w>x<h>
// where seconds runs from the end of the last dialog to the end of Grow One, renders counts the
// live view's redraws, and frame is the movie's frame size (the view's size).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" kelmora_app_grow_timing [--seed N]
//       [--cycles T,I,H,HI,S,SI] [--movie CODEC-NAME]
#include "ModalAnswerer.h"
#include "app/CMainFrame.h"
#include "app/CTavrinApp.h"
#include "app/CTavrinDoc.h"
#include "app/CTavrinView.h"
#include "app/CommandTable.h"
#include "platform/ExaminerViewer.h"
#include "render/RenderLauncher.h"
#include "render/scene/GrowthFrameScene.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

int renders = 0;

void countRender(void*, SoAction* action)
{
    if (action->isOfType(SoGLRenderAction::getClassTypeId())) {
        ++renders;
    }
}

struct Options {
    QString seed = QStringLiteral("42");
    QStringList cycles = QString::fromLatin1("25,10,1,1,1,1").split(QLatin1Char(','));
    QString codec;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == "--seed") {
            options.seed = value;
        } else if (name == "--cycles") {
            options.cycles = value.split(QLatin1Char(','));
        } else if (name == "--movie") {
            options.codec = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.cycles.size() == 6;
}

bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 30000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: kelmora_app_grow_timing [--seed N] [--cycles T,I,H,HI,S,SI] [--movie CODEC]\n");
        return 2;
    }
    // As the application's main does, before anything starts.
    RenderLauncher::start([] { return std::make_unique<GrowthFrameScene>(); });
    QApplication qt(argc, argv);
    CTavrinApp app;
    if (!app.InitInstance()) {
        return 1;
    }
    CMainFrame* frame = app.mainFrame();
    frame->execute(vezeRuviStart);
    CTavrinDoc* document = frame->activeEmbryoDocument();
    CTavrinView* view = frame->activeEmbryoView();
    if (!document || !view || !waitFor([view] {
            return view->viewer()->glWidget()->windowHandle() &&
                   view->viewer()->glWidget()->windowHandle()->isExposed();
        })) {
        std::fprintf(stderr, "kelmora_app_grow_timing: the growth view was never shown\n");
        return 1;
    }

    ModalAnswerer answerer;
    answerer.queue([&options](QWidget* dialog) {
        const char* sliders[6] = {"thresholdCycles",           "interactionCycles",  "hydroPcdCycles",
                                  "hydroInteractionPcdCycles", "shrinkagePcdCycles", "shrinkageInteractionPcdCycles"};
        for (int k = 0; k < 6; ++k) {
            dialog->findChild<QSlider*>(QString::fromLatin1(sliders[k]))->setValue(options.cycles[k].toInt());
        }
        dialog
            ->findChild<QAbstractButton*>(options.codec.isEmpty() ? QStringLiteral("movieNo")
                                                                  : QStringLiteral("movieYes"))
            ->click();
        dialog->findChild<QAbstractButton*>(QStringLiteral("defaultAncestor"))->click();
        QMetaObject::invokeMethod(dialog->findChild<QAbstractButton*>(QStringLiteral("enterSeed")), "click",
                                  Qt::QueuedConnection);
    });
    answerer.queue([&options](QWidget* box) {
        box->findChild<QLineEdit*>(QStringLiteral("seedText"))->setText(options.seed);
        static_cast<QDialog*>(box)->accept();
        QTimer::singleShot(0, box->parentWidget(),
                           [dialog = box->parentWidget()] { static_cast<QDialog*>(dialog)->accept(); });
    });
    frame->execute(initializeRandomGrow);
    if (!answerer.allAnswered() || !document->embryo) {
        std::fprintf(stderr, "kelmora_app_grow_timing: the growth was not initialised\n");
        return 1;
    }

    // Counted at the front of the viewer's own graph, which only the live view draws: in the
    // document's root it would make a root the movie's rendering processes cannot reproduce.
    auto* counter = new SoCallback;
    counter->setCallback(countRender);
    static_cast<SoGroup*>(view->viewer()->renderGraph())->insertChild(counter, 0);

    QElapsedTimer clock;
    ModalAnswerer growing;
    if (!options.codec.isEmpty()) {
        growing.queue([&options, &clock](QWidget* dialog) {
            auto* codecs = dialog->findChild<QComboBox*>(QStringLiteral("codec"));
            codecs->setCurrentIndex(codecs->findText(options.codec));
            static_cast<QDialog*>(dialog)->accept();
            clock.start();
        });
    } else {
        clock.start();
    }
    renders = 0;
    frame->execute(CommandId::growOne);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    if (!growing.messages().isEmpty()) {
        std::fprintf(stderr, "kelmora_app_grow_timing: %s\n", qPrintable(growing.texts().join(QLatin1Char('|'))));
        return 1;
    }
    document->movieWriter.setFrameFormat(view->width(), view->height());
    const auto& format = document->movieWriter.frameFormat;
    std::printf("seconds %.3f renders %d frame %dx%d\n", seconds, renders, static_cast<int>(format.width),
                static_cast<int>(format.height));
    std::fflush(stdout);
    frame->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

// kelmora: the desktop application.
#include "app/CTavrinApp.h"
#include "platform/DisplayCheck.h"
#include "render/RenderLauncher.h"
#include "render/scene/GrowthFrameScene.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    // Movie renderers start from a copy of the program made now, while it has one thread and no
    // library has set anything up; the program's own GL would not survive being copied later.
    RenderLauncher::start([] { return std::make_unique<GrowthFrameScene>(); });
    // Asked before Qt connects, which would abort the process with advice that does not help.
    const std::string noDisplay = DisplayCheck::problem(argc, argv);
    if (!noDisplay.empty()) {
        std::fprintf(stderr,
                     "kelmora: %s, so the desktop application cannot be shown.\n"
                     "Without one, use the command line: kelmora-cli grow --seed 42 (kelmora-cli --help lists its "
                     "commands),\nor start the application on a virtual display: xvfb-run kelmora\n",
                     noDisplay.c_str());
        return 1;
    }
    QApplication qt(argc, argv);
    CTavrinApp app;
    if (!app.InitInstance()) {
        return 1;
    }
    return qt.exec();
}

// Whether the X display the desktop application would open answers, asked before Qt opens it:
// Qt's X11 platform ends the process with an abort when it cannot connect, so the application
// asks first and can say why it cannot start.
#pragma once

#include <string>

class DisplayCheck {
public:
    // Empty when the display answers, or when Qt is to use a platform other than X11 alone
    // (QT_QPA_PLATFORM or -platform naming offscreen, say, or a list to fall back along);
    // otherwise the reason, such as "no display answers at DISPLAY=:55 (or it refuses the
    // connection)". The display is the one Qt would take: -display NAME, else DISPLAY.
    static std::string problem(int argc, char** argv);
};

#include "platform/DisplayCheck.h"

#include <cstdlib>
#include <cstring>

// Xlib last: its macros clash with other headers.
#include <X11/Xlib.h>

namespace {

// The value of Qt's command line option -name or --name, or nullptr; the last one counts, as in Qt.
const char* qtOption(int argc, char** argv, const char* name)
{
    const char* value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        const char* argument = argv[i];
        if (std::strncmp(argument, "--", 2) == 0) {
            ++argument;
        }
        if (argument[0] == '-' && std::strcmp(argument + 1, name) == 0) {
            value = argv[++i];
        }
    }
    return value;
}

// Qt uses X11 unless told otherwise. A platform's options follow its name after a colon; a list
// separated by semicolons is tried in order, so a failed X11 connection is not the end there.
bool qtUsesX11Only(int argc, char** argv)
{
    const char* platform = qtOption(argc, argv, "platform");
    if (!platform) {
        platform = std::getenv("QT_QPA_PLATFORM");
    }
    if (!platform || platform[0] == '\0') {
        return true;
    }
    return std::strncmp(platform, "xcb", 3) == 0 && (platform[3] == '\0' || platform[3] == ':');
}

} // namespace

std::string DisplayCheck::problem(int argc, char** argv)
{
    if (!qtUsesX11Only(argc, argv)) {
        return {};
    }
    // An empty -display leaves the choice to DISPLAY, as in Qt.
    const char* name = qtOption(argc, argv, "display");
    const char* variable = "-display ";
    if (!name || name[0] == '\0') {
        name = std::getenv("DISPLAY");
        variable = "DISPLAY=";
    }
    if (!name || name[0] == '\0') {
        return "there is no display (DISPLAY is not set)";
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        return std::string("no display answers at ") + variable + name + " (or it refuses the connection)";
    }
    XCloseDisplay(display);
    return {};
}

#include "platform/KeyLockState.h"

#include <QGuiApplication>

// Xlib last: its macros clash with Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

Display* lockDisplay()
{
    // A connection of our own: Qt's is not public API. Opened once, kept for the process.
    static Display* display = QGuiApplication::platformName() == QLatin1String("xcb") ? XOpenDisplay(nullptr) : nullptr;
    return display;
}

bool indicatorOn(Display* display, const char* name)
{
    Bool on = False;
    const Atom atom = XInternAtom(display, name, False);
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) {
        return false;
    }
    return on != False;
}

} // namespace

KeyLockState KeyLockState::current()
{
    KeyLockState state;
    Display* display = lockDisplay();
    if (!display) {
        return state;
    }
    state.caps = indicatorOn(display, "Caps Lock");
    state.num = indicatorOn(display, "Num Lock");
    state.scroll = indicatorOn(display, "Scroll Lock");
    return state;
}

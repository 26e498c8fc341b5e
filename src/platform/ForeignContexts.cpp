#include "platform/ForeignContexts.h"

#include "render/ForeignContextHook.h"

#include <QOpenGLContext>

// Xlib's macros break Qt headers, so GLX comes last.
#include <GL/glx.h>

namespace {

// Leaves no Qt or GLX context current on this thread.
void releaseDesktopContexts()
{
    // Qt first: it remembers which context it made current and would otherwise skip making its
    // context current again before the viewer's next paint.
    if (QOpenGLContext* current = QOpenGLContext::currentContext())
        current->doneCurrent();
    if (glXGetCurrentContext())
        glXMakeCurrent(glXGetCurrentDisplay(), 0L, nullptr);
}

} // namespace

void installForeignContextRelease()
{
    setForeignContextRelease(releaseDesktopContexts);
}

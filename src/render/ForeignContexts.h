// Other GL contexts of the process (the viewers' GLX contexts, Qt's contexts) must not be current
// while the offscreen renderer makes its EGL context current: with libglvnd that fails with
// EGL_BAD_ACCESS.
#pragma once

// Leaves no Qt or GLX context current on this thread.
void releaseForeignContexts();

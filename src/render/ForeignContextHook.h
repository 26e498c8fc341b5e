// Other GL contexts of the process (a desktop's viewers and widgets) must not be current while
// the offscreen renderer makes its EGL context current: with libglvnd that fails with
// EGL_BAD_ACCESS. Rendering knows nothing of them; the program that owns such contexts installs
// the function that releases them, and the renderer calls it before making its own current.
#pragma once

using ForeignContextRelease = void (*)();

// Installs the release function; null removes it.
void setForeignContextRelease(ForeignContextRelease release);

// Calls the installed release function, if any.
void releaseForeignContexts();

// The desktop's GL contexts (the viewers' GLX contexts, Qt's contexts) are released before the
// offscreen renderer makes its EGL context current; see render/ForeignContextHook.h.
#pragma once

// Installs the release of the desktop's contexts as the offscreen renderer's hook.
void installForeignContextRelease();

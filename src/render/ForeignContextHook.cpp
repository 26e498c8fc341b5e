/*
 * Keeps the one release function in a global; a later installation replaces the earlier one.
 */
#include "render/ForeignContextHook.h"

namespace {

ForeignContextRelease installedRelease = nullptr;

} // namespace

void setForeignContextRelease(ForeignContextRelease release)
{
    installedRelease = release;
}

void releaseForeignContexts()
{
    if (installedRelease)
        installedRelease();
}

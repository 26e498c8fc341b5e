/*
 * Sets the given light's direction, intensity and colour, overwriting what it held.
 */
#include "render/scene/Headlight.h"

#include <Inventor/nodes/SoDirectionalLight.h>

void setUpHeadlight(SoDirectionalLight& light)
{
    light.direction = SbVec3f(1.0f, -1.0f, -10.0f);
    light.intensity = 1.0f;
    light.color = SbColor(1.0f, 1.0f, 1.0f);
}

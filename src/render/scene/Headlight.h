// The light of the examiner view: a headlight that moves with the camera, white at full
// intensity, shining along (1, -1, -10) in eye space, so from just above and left of the eye into
// the scene. The desktop's viewer and the headless view both take it from here, so a saved image,
// a rendered file and a movie frame show the same shading.
#pragma once

class SoDirectionalLight;

void setUpHeadlight(SoDirectionalLight& light);

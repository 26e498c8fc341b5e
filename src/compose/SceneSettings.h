// The setting nodes that the photograph of a texture and a composed scene both start with.
#pragma once

class SbVec3f;
class SoPerspectiveCamera;
class SoSeparator;

// A perspective camera at (0, 0, 8) looking at the origin; the other fields keep their defaults.
SoPerspectiveCamera* appendFrontCamera(SoSeparator& root);
// Counter-clockwise faces, crease angle 0.75.
void appendShapeHints(SoSeparator& root);
// A directional light of intensity 1.
void appendLight(SoSeparator& root, const SbVec3f& direction);
// Diffuse 0.8 grey, white specular highlights, shininess 1 and the given ambient grey.
void appendGreyMaterial(SoSeparator& root, float ambient);

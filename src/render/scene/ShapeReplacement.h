// The embryo's shape is always the last child of a document's root. Replacing it means removing
// the previous shape, building the new one and adding it at the end; the callers differ only in
// how they decide that the last child is a shape to remove.
#pragma once

class SoSeparator;
class embryos;

enum class ShapeRemoval {
    // The growth commands, before a new embryo: the last child goes only when the root holds a
    // node named "shapenode" (anywhere below it), so a fresh document's scene nodes stay.
    whenShapeShown,
    // The frame capture after every growth step: the last child goes, whatever it is; an empty
    // root loses nothing.
    lastChild,
};

void removeShape(SoSeparator& root, ShapeRemoval mode);

// Builds the embryo's shape (with its per-cell material when withMaterial is 1) and adds it to
// root as the last child.
void appendShape(SoSeparator& root, embryos& embryo, int withMaterial);

// The frame capture's replacement: removes the last child and appends the shape coloured by the
// cells' channels. Precondition: the embryo's display arrays are refreshed.
void showColouredShape(SoSeparator& root, embryos& embryo);

// The frame capture after every growth step: when the root's last child is the embryo's coloured
// shape, its nodes take the display arrays into their fields; otherwise as showColouredShape.
// The root then shows what showColouredShape would show, through the same nodes from step to
// step. Precondition: the embryo's display arrays are refreshed.
void refreshColouredShape(SoSeparator& root, embryos& embryo);

// The frame capture's change to a document: the embryo's previous shape, the root's last child,
// gives way to a freshly built shape coloured by the cells' channels.
#pragma once

class SoSeparator;
class embryos;

// Precondition: the embryo's display arrays are refreshed. An empty root loses nothing.
void showColouredShape(SoSeparator& root, embryos& embryo);

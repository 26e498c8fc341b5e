/*
 * Turns a path into a displayable scene: setting nodes, then the name check, then reading and
 * appending the shape.
 */
#include "render/scene/EmbryoFileScene.h"

#include "model/TextError.h"
#include "model/embryos.h"
#include "render/scene/DocumentScene.h"
#include "render/scene/ShapeReplacement.h"

#include <Inventor/nodes/SoSeparator.h>

bool isEmbryoFileName(const std::string& path)
{
    static const std::string ending = "obj";
    // The length is tested first: for a path of two characters the subtraction would wrap around
    // and compare would throw.
    return path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
}

void openForDisplay(const std::string& path, SoSeparator& root, SceneNodes& nodes)
{
    setUpViewingScene(root, nodes);
    if (!isEmbryoFileName(path))
        throw TextError("wrong file type");
    // The shape outlives the reader through the root.
    embryos reader;
    reader.readForDisplay(path);
    appendShape(root, reader, 0);
}

// Construction, preparation for growth and destruction of an embryo.
#include "model/embryos.h"

#include "model/random.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoSeparator.h>

embryos::embryos() = default;

embryos::~embryos()
{
    // The embryo holds one reference on each node it made; a shape still shown in a document
    // lives on through the document's root.
    for (SoNode* node :
         {static_cast<SoNode*>(coordinates), static_cast<SoNode*>(material), static_cast<SoNode*>(materialBinding),
          static_cast<SoNode*>(faceSet), static_cast<SoNode*>(shapeRoot)}) {
        if (node)
            node->unref();
    }
}

int embryos::prepareGrowth()
{
    sourceCell1 = sourceCell2 = sourceCell3 = -1;
    threshold1 = threshold2 = threshold3 = 255;
    cells = std::make_unique<CVertexStruct[]>(cellCapacity);
    cycleCount = 0;
    lifetime1 = lifetime2 = lifetime3 = 0;
    seedRandom(static_cast<uint32_t>(seed));
    return 1;
}

// Any file given to the display reader either loads or raises a text error.
#include "FuzzInput.h"

#include "model/TextError.h"
#include "model/embryos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    embryos shown;
    try {
        shown.readForDisplay(fuzzInputFile(data, size));
        // What reaches the scene graph must index existing points.
        for (int32_t index : shown.coordIndex)
            if (index < -1 || index >= shown.cellCount)
                __builtin_trap();
    } catch (const TextError&) {
    }
    return 0;
}

// Any file given to the display reader either loads or raises a text error.
#include "model/TextError.h"
#include "model/TokenReader.h"
#include "model/embryos.h"

// The reader takes the bytes from memory, as it would stream them from a file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    embryos shown;
    try {
        TokenReader in("fuzz input", reinterpret_cast<const char*>(data), size);
        shown.readForDisplay(in);
        // What reaches the scene graph must index existing points.
        for (int32_t index : shown.coordIndex)
            if (index < -1 || index >= shown.cellCount)
                __builtin_trap();
    } catch (const TextError&) {
    }
    return 0;
}

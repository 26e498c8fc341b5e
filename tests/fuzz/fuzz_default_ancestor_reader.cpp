// Any file given as the built-in ancestor either loads the 12-cell mesh or raises a text error.
#include "FuzzInput.h"

#include "model/TextError.h"
#include "model/embryos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static embryos* embryo = [] {
        auto* e = new embryos;
        e->prepareGrowth();
        return e;
    }();
    try {
        embryo->readDefaultAncestor(fuzzInputFile(data, size));
        if (embryo->cellCount != 12 || embryo->triangles.size() != 20)
            __builtin_trap();
    } catch (const TextError&) {
    }
    return 0;
}

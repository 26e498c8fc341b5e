// Any file given as the built-in ancestor either loads the 12-cell mesh or raises a text error.
#include "model/TextError.h"
#include "model/TokenReader.h"
#include "model/embryos.h"

// The reader takes the bytes from memory, as it would stream them from a file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static embryos* embryo = [] {
        auto* e = new embryos;
        e->prepareGrowth();
        return e;
    }();
    try {
        TokenReader in("fuzz input", reinterpret_cast<const char*>(data), size);
        embryo->readDefaultAncestor(in);
        if (embryo->cellCount != 12 || embryo->triangles.size() != 20)
            __builtin_trap();
    } catch (const TextError&) {
    }
    return 0;
}

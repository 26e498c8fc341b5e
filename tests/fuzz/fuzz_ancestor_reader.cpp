// Any file given to the ancestor reader either loads a consistent mesh or raises a text error.
#include "model/AncestorQuestion.h"
#include "model/TextError.h"
#include "model/TokenReader.h"
#include "model/embryos.h"

namespace {
class AlwaysContinue : public AncestorQuestion {
public:
    bool confirmLargeAncestor(const std::string&) override { return true; }
};
} // namespace

// The reader takes the bytes from memory, as it would stream them from a file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static embryos* embryo = [] {
        auto* e = new embryos;
        e->prepareGrowth();
        return e;
    }();
    AlwaysContinue yes;
    try {
        TokenReader in("fuzz input", reinterpret_cast<const char*>(data), size);
        embryo->readAncestor(in, yes);
        if (embryo->cellCount < 1 || embryo->cellCount >= embryos::cellCapacity)
            __builtin_trap();
    } catch (const TextError&) {
    }
    return 0;
}

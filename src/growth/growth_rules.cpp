// The growth steps of the two growth phases: mark the triangles a rule selects, then divide them.
#include "model/TextError.h"
#include "model/embryos.h"

#include <cstddef>
#include <iterator>
#include <new>
#include <vector>

namespace {
// Mean of one channel over a triangle's corners: summed and divided in double precision,
// rounded once to single precision.
template <float CVertexStruct::*channel>
float cornerMean(const embryos& e, const triangle& t)
{
    const double sum =
        static_cast<double>(e.cell(t.vertex1).*channel) + e.cell(t.vertex2).*channel + e.cell(t.vertex3).*channel;
    return static_cast<float>(sum / 3);
}

// Every triangle is marked before the first division, so divisions never change the marks;
// the triangles a division appends are neither tested nor divided in this step.
template <typename Rule>
void divideMarked(embryos& e, Rule marks)
{
    std::vector<char> flags;
    try {
        flags.resize(e.triangles.size());
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory.");
    }

    std::size_t j = 0;
    for (const triangle& t : e.triangles)
        flags[j++] = marks(t) ? 1 : 0;

    TriangleHandle at = e.triangles.begin();
    for (char marked : flags) {
        if (marked) {
            const TriangleHandle next = std::next(at);
            e.divideTriangle(at);
            at = next;
        } else {
            ++at;
        }
    }

    // Lifetimes count growth cycles; they have no lower bound.
    e.lifetime1 = static_cast<int16_t>(e.lifetime1 - 1);
    e.lifetime2 = static_cast<int16_t>(e.lifetime2 - 1);
    e.lifetime3 = static_cast<int16_t>(e.lifetime3 - 1);
    e.refreshDisplayArrays();
}
} // namespace

void embryos::thresholdGrowth()
{
    divideMarked(*this, [this](const triangle& t) {
        return cornerMean<&CVertexStruct::channel1>(*this, t) >= threshold1 ||
               cornerMean<&CVertexStruct::channel2>(*this, t) >= threshold2 ||
               cornerMean<&CVertexStruct::channel3>(*this, t) >= threshold3;
    });
}

void embryos::interactionGrowth()
{
    divideMarked(*this, [this](const triangle& t) {
        const float mean2 = cornerMean<&CVertexStruct::channel2>(*this, t);
        const float mean1 = cornerMean<&CVertexStruct::channel1>(*this, t);
        const float product = static_cast<float>(static_cast<double>(mean2) * mean1);
        return product > 50;
    });
}

// Trace lines: FNV-1a 64 over the float32 little-endian bytes, fixed field layout.
#include "runs/FrameTrace.h"

#include "model/embryos.h"

#include <gtest/gtest.h>

TEST(FrameTrace, LineHoldsCountsAndHashesOfCellsInUse)
{
    embryos e;
    e.prepareGrowth();
    e.cellCount = 2;
    e.triangleCount = 7;
    e.cell(0).x = 1.0f;
    e.cell(0).y = 2.0f;
    e.cell(0).z = 3.0f;
    e.cell(1).x = 0.5f;
    e.cell(1).y = -1.0f;
    e.cell(0).channel1 = 255.0f;
    e.cell(0).peak1 = 255.0f;
    e.cell(0).channel3 = 10.0f;
    e.cell(0).peak3 = 12.5f;
    // Cells past cellCount do not count.
    e.cell(2).x = 9.0f;
    e.cell(2).channel2 = 9.0f;

    // Expected values from an independent FNV-1a of the packed floats.
    EXPECT_EQ(traceLine(12, e), "12 2 7 a1fce504f2fcc588 388c37751c840d59\n");

    e.cellCount = 0;
    EXPECT_EQ(traceLine(1, e), "1 0 7 cbf29ce484222325 cbf29ce484222325\n");
}

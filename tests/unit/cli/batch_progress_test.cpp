// The batch's progress line says a time that is true at the start, during and at the end of a
// run, a resumed one included.
#include "BatchProgress.h"

#include <gtest/gtest.h>

namespace {
struct ProgressCase {
    const char* name;
    BatchProgressCounts counts;
    double elapsed;
    const char* line;
};

const ProgressCase progressCases[] = {
    {"start", {10, 0, 0, 0, 4}, 3.0, "batch: 0 of 10 done, 0 failed, 4 growing, time left not known yet"},
    {"pace so far", {10, 0, 2, 0, 4}, 20.0, "batch: 2 of 10 done, 0 failed, 4 growing, about 1 min 20 s left"},
    {"failures count as finished", {10, 0, 1, 1, 4}, 20.0, "batch: 1 of 10 done, 1 failed, 4 growing, about 1 min 20 s left"},
    {"fast embryos", {100, 0, 50, 0, 8}, 0.4, "batch: 50 of 100 done, 0 failed, 8 growing, less than 1 s left"},
    {"end", {5, 0, 4, 1, 0}, 65.2, "batch: 4 of 5 done, 1 failed, 0 growing, finished in 1 min 05 s"},
    {"end of a quick batch", {3, 0, 3, 0, 0}, 0.3, "batch: 3 of 3 done, 0 failed, 0 growing, finished in less than 1 s"},
    {"resumed: kept embryos are no pace", {10, 6, 2, 0, 2}, 30.0, "batch: 8 of 10 done, 0 failed, 2 growing, about 30 s left"},
    {"resumed to the end", {10, 6, 4, 0, 0}, 61.0, "batch: 10 of 10 done, 0 failed, 0 growing, finished in 1 min 01 s"},
};
} // namespace

TEST(BatchProgress, LineSaysATrueTime)
{
    for (const ProgressCase& c : progressCases)
        EXPECT_EQ(batchProgressLine(c.counts, c.elapsed), c.line) << c.name;
}

// The per-operation time report of a growth run.
#include "runs/OperationProfile.h"

#include <cstdio>

namespace {
// Indexed by the value of OperationKind, so the names must keep the enum's order, and a new kind
// needs a name here and a larger kinds.
const char* const kindNames[] = {"force steps", "diffusion", "division",    "dependent removal",
                                 "normals",     "capture",   "file writing"};
}

void OperationProfile::add(OperationKind kind, std::chrono::steady_clock::duration spent)
{
    const std::size_t k = static_cast<std::size_t>(kind);
    spent_[k] += spent;
    ++calls_[k];
}

std::string OperationProfile::report() const
{
    // The total is the sum of the recorded times, not the elapsed time of the run, so the shares
    // leave out untimed work.
    std::chrono::steady_clock::duration total{};
    for (const auto& s : spent_)
        total += s;
    const double totalSeconds = std::chrono::duration<double>(total).count();
    std::string text;
    char line[96];
    for (std::size_t k = 0; k < kinds; ++k) {
        const double seconds = std::chrono::duration<double>(spent_[k]).count();
        // 1.5 s out of 6 s prints as 25.0 %; with nothing recorded the share is 0.0 rather than a
        // division by zero.
        std::snprintf(line, sizeof line, "%-18s %8ld calls %10.3f s %6.1f %%\n", kindNames[k], calls_[k], seconds,
                      totalSeconds > 0 ? 100.0 * seconds / totalSeconds : 0.0);
        text += line;
    }
    std::snprintf(line, sizeof line, "%-18s %8s       %10.3f s\n", "total", "", totalSeconds);
    return text + line;
}
